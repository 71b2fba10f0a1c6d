// The shell's global page object, present in the main world of every page
// before the page's own scripts run. Calls go through the page bridge; the
// service scripts that follow attach their namespaces to it. The shell calls
// this function with its own settings: `shellConfig.assetOrigin`, the origin
// under which the page shows local files, and `shellConfig.serviceOps`, the
// operations of each service.
(shellConfig) => {
  if (window.__TANDREL__) return;
  const client = Math.random().toString(36).slice(2);
  const pending = new Map();
  const listeners = new Map();
  let next = 0;

  window.addEventListener("message", (event) => {
    if (event.source !== window) return;
    const data = event.data;
    if (!data || typeof data !== "object") return;
    if (data.__tandrel === "reply") {
      const call = pending.get(data.id);
      if (!call) return;
      pending.delete(data.id);
      if (data.ok) call.resolve(data.value === undefined ? null : data.value);
      else call.reject(data.error);
    } else if (data.__tandrel === "event") {
      deliver(data.event, data.payload);
    } else if (data.__tandrel === "events" && Array.isArray(data.events)) {
      for (const { event, payload } of data.events) deliver(event, payload);
    }
  });

  // A listener that throws keeps neither the others nor the later events
  // from theirs.
  function deliver(event, payload) {
    const forEvent = listeners.get(event);
    if (!forEvent) return;
    for (const handler of [...forEvent.values()]) {
      try {
        handler({ event, payload });
      } catch (error) {
        console.error("event listener failed:", error);
      }
    }
  }

  const invoke = (cmd, args = {}) =>
    new Promise((resolve, reject) => {
      const id = client + ":" + next++;
      pending.set(id, { resolve, reject });
      window.postMessage({ __tandrel: "call", id, cmd, args }, "*");
    });

  // A namespace whose functions call "shell:<service>|<op>" with one
  // argument object; by default the operations the shell has for it (a
  // caller without the shell's list, such as a unit test, gets none).
  const service = (name, ops = shellConfig.serviceOps?.[name] ?? []) =>
    Object.freeze(Object.fromEntries(ops.map((op) => [op, (args = {}) => invoke(`shell:${name}|${op}`, args)])));

  // `options.periodMs`: the listener needs the event at most this often.
  const listen = async (event, handler, options = {}) => {
    const args = { event };
    if (options && options.periodMs !== undefined) args.periodMs = options.periodMs;
    const eventId = await invoke("shell:event|listen", args);
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(eventId, handler);
    return () => {
      listeners.get(event)?.delete(eventId);
      return invoke("shell:event|unlisten", { event, eventId });
    };
  };

  const toAssetUrl = (path) => shellConfig.assetOrigin + "/" + encodeURIComponent(path);

  const api = {
    core: Object.freeze({ invoke, convertFileSrc: toAssetUrl }),
    event: Object.freeze({
      listen,
      emit: (event, payload) => invoke("shell:event|emit", { event, payload }),
      emitTo: (target, event, payload) => invoke("shell:event|emit_to", { target, event, payload }),
    }),
    app: service("app"),
    path: service("path"),
    window: service("window"),
    webview: service("webview"),
    image: service("image"),
    menu: service("menu"),
    tray: service("tray"),
    dpi: Object.freeze({
      toPhysical: (logical, scale) => ({ width: logical.width * scale, height: logical.height * scale }),
      toLogical: (physical, scale) => ({ width: physical.width / scale, height: physical.height / scale }),
    }),
    mocks: Object.freeze({}),
    __service: service,
  };
  Object.defineProperty(window, "__TANDREL__", { value: api });
}
