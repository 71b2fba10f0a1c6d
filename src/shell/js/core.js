// The shell's global page object, present in the main world of every page
// before the page's own scripts run. Calls go through the page bridge.
(() => {
  if (window.__TANDREL__) return;
  const client = Math.random().toString(36).slice(2);
  const pending = new Map();
  const listeners = new Map();
  let next = 0;
  let nextListener = 0;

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
      const forEvent = listeners.get(data.event);
      if (!forEvent) return;
      for (const handler of [...forEvent.values()]) {
        try {
          handler({ event: data.event, payload: data.payload });
        } catch (error) {
          console.error("event listener failed:", error);
        }
      }
    }
  });

  const invoke = (cmd, args = {}) =>
    new Promise((resolve, reject) => {
      const id = client + ":" + next++;
      pending.set(id, { resolve, reject });
      window.postMessage({ __tandrel: "call", id, cmd, args }, "*");
    });

  const listen = (event, handler) => {
    const id = nextListener++;
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(id, handler);
    return Promise.resolve(() => listeners.get(event)?.delete(id));
  };

  Object.defineProperty(window, "__TANDREL__", {
    value: Object.freeze({
      core: Object.freeze({ invoke }),
      event: Object.freeze({ listen }),
    }),
  });
})();
