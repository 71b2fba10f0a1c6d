// A small W3C WebDriver client over fetch, enough for the end-to-end tests.
import { DEADLINE_MS, waitFor } from "./wait.mjs";

// Calls a command through the shell's global page object; answers
// {ok: value} or {err: text}.
export function invoke(session, cmd, args = {}) {
  return session.executeAsync(
    `const [cmd, args, done] = arguments;
     window.__TANDREL__.core.invoke(cmd, args).then((v) => done({ ok: v }), (e) => done({ err: String(e) }));`,
    [cmd, args],
  );
}

export class WebDriverSession {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  static async start(base, binary) {
    const body = {
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary, args: [] } } },
    };
    const value = await request(base, "POST", "/session", body);
    return new WebDriverSession(base, value.sessionId);
  }

  async command(method, path, body) {
    if (path.endsWith("/screenshot")) await this.execute(PAINT_SOON);
    return request(this.base, method, `/session/${this.id}${path}`, body);
  }

  url() {
    return this.command("GET", "/url");
  }

  windowRect() {
    return this.command("GET", "/window/rect");
  }

  execute(script, args = []) {
    return this.command("POST", "/execute/sync", { script, args });
  }

  // Runs an async function body; `done(value)` is the last argument.
  executeAsync(script, args = []) {
    return this.command("POST", "/execute/async", { script, args });
  }

  // Runs `script` in the page until it answers a truthy value, and resolves with it.
  waitUntil(script, what, args = [], timeoutMs = DEADLINE_MS) {
    return waitFor(() => this.execute(script, args), what, timeoutMs);
  }

  // Once the page has laid out and painted a frame after the last change.
  nextFrame() {
    return this.executeAsync(`const done = arguments[0];
      requestAnimationFrame(() => requestAnimationFrame(() => done()));`);
  }

  async screenshot() {
    return Buffer.from(await this.command("GET", "/screenshot"), "base64");
  }

  async close() {
    await request(this.base, "DELETE", `/session/${this.id}`);
  }
}

// WebKit takes a screenshot at the next frame the page paints. Painted on the
// CPU (no GPU here), a page at rest paints none, so for the next two seconds
// an invisible pixel in the corner changes every 100 ms; the page's own DOM is
// left as it was.
const PAINT_SOON = `
  const pixel = document.createElement("div");
  pixel.style.cssText = "position: fixed; left: 0; top: 0; width: 1px; height: 1px; pointer-events: none";
  let frames = 0;
  const timer = setInterval(() => {
    if (++frames > 20) return clearInterval(timer), pixel.remove();
    if (!pixel.isConnected) document.documentElement.append(pixel);
    pixel.style.backgroundColor = \`rgba(\${frames % 2}, 0, 0, 0)\`;
  }, 100);`;

async function request(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(60_000),
  });
  const json = await response.json();
  if (!response.ok) throw new Error(`${method} ${path}: ${json.value?.error}: ${json.value?.message}`);
  return json.value;
}
