// The live-chat hook: runs at the start of every document of the chat
// monitor window, before the platform page's own scripts. It watches the
// page's own fetch and XMLHttpRequest calls, and hands each live-chat
// response, parsed, to the native side. What the page receives is never
// changed: the page gets the very response objects it would have got.
(function () {
  if (window.__PTD_CHAT_HOOKED__) return;
  window.__PTD_CHAT_HOOKED__ = true;
  console.log("[PTD DEBUG] Chat hook script initialized!");

  const CHAT_ADDRESS_FRAGMENT = "/get_live_chat";
  const NATIVE = "Tandrel";

  function sendJsonToNative(data) {
    console.log("[PTD DEBUG] Intercepted chat JSON! Sending to " + NATIVE + "...", data);
    const shell = window.__TANDREL__;
    if (shell && shell.event && typeof shell.event.emit === "function") {
      shell.event.emit("chat-json-received", data).then(
        () => console.log("[PTD DEBUG] Successfully emitted to " + NATIVE + "!"),
        (error) => console.error("[PTD DEBUG] Emit failed:", error),
      );
    } else if (shell && shell.core && typeof shell.core.invoke === "function") {
      shell.core.invoke("handle_chat_json_response", { data: data }).then(
        () => console.log("[PTD DEBUG] Successfully invoked to " + NATIVE + "!"),
        (error) => console.error("[PTD DEBUG] Invoke failed:", error),
      );
    } else {
      console.error("[PTD DEBUG] The shell's page object is undefined or has no event emit: chat not sent");
    }
  }

  const originalFetch = window.fetch;
  window.fetch = async function (...args) {
    const response = await originalFetch.apply(this, args);
    try {
      const first = args[0];
      const address = typeof first === "string" ? first : first && first.url ? first.url : "";
      if (address.includes(CHAT_ADDRESS_FRAGMENT)) {
        console.log("[PTD DEBUG] /get_live_chat fetch detected!");
        response
          .clone()
          .json()
          .then(sendJsonToNative, (error) => console.error("[PTD DEBUG] JSON parse error:", error));
      }
    } catch (ignored) {}
    return response;
  };

  const originalOpen = XMLHttpRequest.prototype.open;
  const originalSend = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.open = function (method, url) {
    this._url = url;
    return originalOpen.apply(this, arguments);
  };
  XMLHttpRequest.prototype.send = function (...args) {
    this.addEventListener("load", function () {
      try {
        if (typeof this._url === "string" && this._url.includes(CHAT_ADDRESS_FRAGMENT)) {
          console.log("[PTD DEBUG] /get_live_chat XHR detected!");
          sendJsonToNative(JSON.parse(this.responseText));
        }
      } catch (ignored) {}
    });
    return originalSend.apply(this, args);
  };
})();
