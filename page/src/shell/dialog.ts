import { shellCall } from "./core";

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenOptions {
  title?: string;
  directory?: boolean;
  multiple?: boolean;
  defaultPath?: string;
  filters?: DialogFilter[];
}

// The chosen path, or null when the user cancelled.
export function open(options: OpenOptions = {}): Promise<string | null> {
  return shellCall<string | null>("dialog", "open", { ...options });
}

export function save(options: Omit<OpenOptions, "directory" | "multiple"> = {}): Promise<string | null> {
  return shellCall<string | null>("dialog", "save", { ...options });
}

export function message(text: string, options: { title?: string; kind?: "info" | "warning" | "error" } = {}) {
  return shellCall<boolean>("dialog", "message", { message: text, ...options });
}
