// The window-state service's page API.
(() => {
  const shell = window.__TANDREL__;
  if (!shell || shell.windowState) return;
  shell.windowState = shell.__service("window_state");
})();
