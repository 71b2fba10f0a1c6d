// The page's typed copy of the shell API: commands and native events, over
// the bridge that the shell injects (window.postMessage in both directions).

export type JsonValue = null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };

export interface ShellEvent<T> {
  event: string;
  payload: T;
}

export type UnlistenFn = () => void;

// The window the page talks through; a seam for tests.
export interface BridgeWindow {
  postMessage(message: unknown, targetOrigin: string): void;
  addEventListener(type: "message", listener: (event: { source: unknown; data: unknown }) => void): void;
}

interface CallMessage {
  __tandrel: "call";
  id: string;
  cmd: string;
  args: Record<string, unknown>;
}

interface ReplyMessage {
  __tandrel: "reply";
  id: string;
  ok: boolean;
  value?: unknown;
  error?: unknown;
}

interface EventMessage {
  __tandrel: "event";
  event: string;
  payload: unknown;
}

function isReply(data: unknown): data is ReplyMessage {
  return typeof data === "object" && data !== null && (data as ReplyMessage).__tandrel === "reply";
}

function isEvent(data: unknown): data is EventMessage {
  return typeof data === "object" && data !== null && (data as EventMessage).__tandrel === "event";
}

export class ShellClient {
  private readonly pending = new Map<string, { resolve: (v: unknown) => void; reject: (e: unknown) => void }>();
  private readonly listeners = new Map<string, Set<(event: ShellEvent<unknown>) => void>>();
  private readonly prefix = `page-${Math.random().toString(36).slice(2)}:`;
  private next = 0;

  constructor(private readonly target: BridgeWindow) {
    target.addEventListener("message", (event) => {
      if (event.source !== target) return;
      this.receive(event.data);
    });
  }

  // Calls a native command; resolves with its JSON result, rejects with its
  // error text.
  invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
    return new Promise<T>((resolve, reject) => {
      const id = this.prefix + this.next++;
      this.pending.set(id, { resolve: resolve as (v: unknown) => void, reject });
      const message: CallMessage = { __tandrel: "call", id, cmd, args };
      this.target.postMessage(message, "*");
    });
  }

  // Asks the native side to deliver `event` to this page, then hands each
  // delivery to `handler` until the returned function is called.
  async listen<T>(event: string, handler: (event: ShellEvent<T>) => void): Promise<UnlistenFn> {
    const eventId = await this.invoke<number>("shell:event|listen", { event });
    let set = this.listeners.get(event);
    if (!set) {
      set = new Set();
      this.listeners.set(event, set);
    }
    const entry = handler as (event: ShellEvent<unknown>) => void;
    set.add(entry);
    return () => {
      set.delete(entry);
      this.invoke("shell:event|unlisten", { event, eventId }).catch((error: unknown) =>
        console.error("Failed to unlisten:", error),
      );
    };
  }

  private receive(data: unknown): void {
    if (isReply(data)) {
      const call = this.pending.get(data.id);
      if (!call) return;
      this.pending.delete(data.id);
      if (data.ok) call.resolve(data.value === undefined ? null : data.value);
      else call.reject(data.error);
    } else if (isEvent(data)) {
      for (const handler of [...(this.listeners.get(data.event) ?? [])]) {
        try {
          handler({ event: data.event, payload: data.payload });
        } catch (error) {
          console.error("Event listener failed:", error);
        }
      }
    }
  }
}

let client: ShellClient | undefined;

function shell(): ShellClient {
  client ??= new ShellClient(window as unknown as BridgeWindow);
  return client;
}

export function invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T> {
  return shell().invoke<T>(cmd, args);
}

export function listen<T>(event: string, handler: (event: ShellEvent<T>) => void): Promise<UnlistenFn> {
  return shell().listen<T>(event, handler);
}

export function emit(event: string, payload?: unknown): Promise<void> {
  return shell().invoke<void>("shell:event|emit", { event, payload: payload ?? null });
}

// A shell service operation: "shell:<service>|<op>".
export function shellCall<T>(service: string, op: string, args: Record<string, unknown> = {}): Promise<T> {
  return shell().invoke<T>(`shell:${service}|${op}`, args);
}

// The address under which the page shows a local file (an image).
export function convertFileSrc(path: string): string {
  return "tandrel-asset://localhost/" + encodeURIComponent(path);
}
