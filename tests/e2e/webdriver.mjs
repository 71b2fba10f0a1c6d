// A small W3C WebDriver client over fetch, enough for the end-to-end tests.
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

  command(method, path, body) {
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

  async screenshot() {
    return Buffer.from(await this.command("GET", "/screenshot"), "base64");
  }

  async close() {
    await request(this.base, "DELETE", `/session/${this.id}`);
  }
}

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
