// The file-system service's page API.
(() => {
  const shell = window.__TANDREL__;
  if (!shell || shell.fs) return;
  shell.fs = shell.__service("fs");
})();
