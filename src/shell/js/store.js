// The store service's page API.
(() => {
  const shell = window.__TANDREL__;
  if (!shell || shell.store) return;
  shell.store = shell.__service("store");
})();
