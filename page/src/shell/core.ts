// The page's typed view of the shell's global page object (window.__TANDREL__),
// which the shell injects before the page's scripts run. That object is the
// main world's one client of the bridge; this module only wraps it.

export type JsonValue = null | boolean | number | string | JsonValue[] | { [key: string]: JsonValue };

export interface ShellEvent<T> {
  event: string;
  payload: T;
}

export type UnlistenFn = () => void;

// How a listener wants its event: `periodMs`, at most this often (the
// shell may then gather a stream's deliveries further apart).
export interface ListenOptions {
  periodMs?: number;
}

// The part of the global page object that the page uses; a seam for tests.
export interface PageObject {
  core: {
    invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
    convertFileSrc(path: string): string;
  };
  event: {
    listen(
      event: string,
      handler: (event: ShellEvent<unknown>) => void,
      options?: ListenOptions,
    ): Promise<() => Promise<unknown>>;
  };
}

export class ShellClient {
  constructor(private readonly shell: PageObject) {}

  // Calls a native command; resolves with its JSON result (null for none),
  // rejects with its error text.
  invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
    return this.shell.core.invoke(cmd, args) as Promise<T>;
  }

  // Asks the native side to deliver `event` to this page, then hands each
  // delivery to `handler` until the returned function is called.
  async listen<T>(
    event: string,
    handler: (event: ShellEvent<T>) => void,
    options: ListenOptions = {},
  ): Promise<UnlistenFn> {
    const unlisten = await this.shell.event.listen(event, handler as (event: ShellEvent<unknown>) => void, options);
    return () => {
      unlisten().catch((error: unknown) => console.error("Failed to unlisten:", error));
    };
  }

  // The address under which the page shows a local file (an image).
  convertFileSrc(path: string): string {
    return this.shell.core.convertFileSrc(path);
  }
}

// Outside the shell (a plain browser) every call fails instead of hanging.
const missingShell: PageObject = {
  core: {
    invoke: () => Promise.reject(new Error("the shell's page object is missing")),
    convertFileSrc: () => "",
  },
  event: { listen: () => Promise.reject(new Error("the shell's page object is missing")) },
};

let client: ShellClient | undefined;

function shell(): ShellClient {
  const injected = (globalThis as { __TANDREL__?: PageObject }).__TANDREL__;
  client ??= new ShellClient(injected ?? missingShell);
  return client;
}

export function invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T> {
  return shell().invoke<T>(cmd, args);
}

export function listen<T>(
  event: string,
  handler: (event: ShellEvent<T>) => void,
  options?: ListenOptions,
): Promise<UnlistenFn> {
  return shell().listen<T>(event, handler, options);
}

export function emit(event: string, payload?: unknown): Promise<void> {
  return shell().invoke<void>("shell:event|emit", { event, payload: payload ?? null });
}

// A shell service operation: "shell:<service>|<op>".
export function shellCall<T>(service: string, op: string, args: Record<string, unknown> = {}): Promise<T> {
  return shell().invoke<T>(`shell:${service}|${op}`, args);
}

export function convertFileSrc(path: string): string {
  return shell().convertFileSrc(path);
}
