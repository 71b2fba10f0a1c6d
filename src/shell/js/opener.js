// The opener service's page API, and the click rule: a link opened in a new
// tab (target "_blank", or Ctrl/Shift held) goes to the user's default
// application instead of the web view, for web, mail and telephone links.
(() => {
  const shell = window.__TANDREL__;
  if (!shell || shell.opener) return;
  shell.opener = shell.__service("opener");
  const schemes = new Set(["http:", "https:", "mailto:", "tel:"]);
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.composedPath().find((node) => node instanceof HTMLAnchorElement && node.href);
    if (!link) return;
    if (link.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(link.href);
    } catch {
      return;
    }
    if (!schemes.has(url.protocol)) return;
    event.preventDefault();
    shell.opener.open_url({ url: url.href }).catch((error) => console.error("Failed to open link:", error));
  });
})();
