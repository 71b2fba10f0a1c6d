// The dialog service's page API.
(() => {
  const shell = window.__TANDREL__;
  if (!shell || shell.dialog) return;
  shell.dialog = shell.__service("dialog");
})();
