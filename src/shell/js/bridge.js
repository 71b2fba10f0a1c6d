// The page bridge. Runs in the isolated script world "tandrel" of the main
// frame only, so no page script and no frame can reach the native handler.
// The main world talks to it with window.postMessage; it forwards each call
// with its own document's address and posts the answer back.
(() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const native = handlers && handlers.tandrel;
  if (!native || globalThis.__tandrelDeliverAll) return;

  const post = (message) => window.postMessage(message, "*");

  window.addEventListener("message", (event) => {
    if (event.source !== window) return;
    const data = event.data;
    if (!data || typeof data !== "object" || data.__tandrel !== "call") return;
    const id = data.id;
    let envelope;
    try {
      envelope = JSON.stringify({ cmd: data.cmd, args: data.args, url: document.location.href });
    } catch (error) {
      post({ __tandrel: "reply", id, ok: false, error: "invalid IPC message: " + String(error) });
      return;
    }
    native.postMessage(envelope).then(
      (text) => {
        let answer;
        try {
          answer = JSON.parse(text);
        } catch (error) {
          answer = { ok: false, error: "invalid IPC answer: " + String(error) };
        }
        post({ __tandrel: "reply", id, ok: answer.ok === true, value: answer.value, error: answer.error });
      },
      (error) => post({ __tandrel: "reply", id, ok: false, error: String((error && error.message) || error) }),
    );
  });

  // Native events arrive here in batches, evaluated in this world, and go to
  // the page. A batch, [[event, payloadJson], ...], goes as one message; each
  // payload comes as JSON text so that every key stays a plain key, and one
  // that does not parse is left out, the others still go.
  Object.defineProperty(globalThis, "__tandrelDeliverAll", {
    value: (batch) => {
      const events = [];
      for (const [event, payloadJson] of batch) {
        try {
          events.push({ event, payload: JSON.parse(payloadJson) });
        } catch (error) {
          console.error(error);
        }
      }
      if (events.length) post({ __tandrel: "events", events });
    },
  });
})();
