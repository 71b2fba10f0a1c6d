// The store service's page API.
(() => {
  const shell = window.__TANDREL__;
  if (!shell || shell.store) return;
  shell.store = shell.__service("store", ["load", "get", "set", "has", "delete", "clear", "reset", "keys", "values",
    "entries", "length", "reload", "save", "get_store"]);
})();
