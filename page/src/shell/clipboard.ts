import { shellCall } from "./core";

// The desktop clipboard's text ("" when it holds none), read by the shell:
// the web view refuses its own clipboard interface to the page.
export async function readClipboardText(): Promise<string> {
  return (await shellCall<string | null>("clipboard", "read_text")) ?? "";
}
