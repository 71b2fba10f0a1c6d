// Page-side helpers for driving the app's OBS link through WebDriver.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { join } from "node:path";

import { invoke, WebDriverSession } from "../webdriver.mjs";
import { waitFor } from "../wait.mjs";

// The shared helpers, for the files that take everything from here.
export { invoke, waitFor };

// Until React has rendered into #root.
export function waitForPage(session) {
  return waitFor(() => session.execute("return document.getElementById('root')?.childElementCount ?? 0"), "the page");
}

export async function ok(session, cmd, args) {
  const answer = await invoke(session, cmd, args);
  assert.ok("ok" in answer, `${cmd}: ${answer.err}`);
  return answer.ok;
}

// Writes keys of settings.json through the store service and saves it.
export async function writeSettings(session, values) {
  await ok(session, "shell:store|load", { path: "settings.json" });
  for (const [key, value] of Object.entries(values)) {
    if (value === undefined) await ok(session, "shell:store|delete", { path: "settings.json", key });
    else await ok(session, "shell:store|set", { path: "settings.json", key, value });
  }
  await ok(session, "shell:store|save", { path: "settings.json" });
}

// The OBS password lives in the credential storage only.
export async function setObsPassword(session, password) {
  if (password) await ok(session, "shell:credentials|set", { name: "obsPassword", value: password });
  else await ok(session, "shell:credentials|delete", { name: "obsPassword" });
}

// Points the link at the harness's OBS; takes effect at the page's next connect.
// Without a start-up hotkey the launch button only connects (a hotkey would
// send key presses to the display).
export async function pointAtObs(session, obs, password = obs.password) {
  await writeSettings(session, {
    obsIp: "127.0.0.1",
    obsPort: String(obs.port),
    obsAutoConnect: true,
    obsHotkey: undefined,
    lastStreamSession: undefined,
  });
  await setObsPassword(session, password);
}

// Reloads the page, so the link starts again with the stored settings.
export async function reloadPage(session) {
  await session.command("POST", "/refresh", {});
  await waitForPage(session);
}

export async function click(session, css) {
  const element = await session.command("POST", "/element", { using: "css selector", value: css });
  await session.command("POST", `/element/${Object.values(element)[0]}/click`, {});
}

// Keeps what the page logs with console.error from now on, for logTexts().
export function recordConsoleErrors(session) {
  return session.execute(`
    window.__e2eErrors = [];
    const original = console.error.bind(console);
    console.error = (...args) => { window.__e2eErrors.push(args.map(String).join(" ")); original(...args); };`);
}

export function loggedErrors(session) {
  return session.execute("return window.__e2eErrors ?? []");
}

// Keeps the details of the page's window events of the given name.
export function recordWindowEvents(session, name) {
  return session.execute(
    `const [name] = arguments;
     (window.__e2eEvents ??= {})[name] = [];
     window.addEventListener(name, (e) => window.__e2eEvents[name].push(e.detail ?? null));`,
    [name],
  );
}

export function windowEvents(session, name) {
  return session.execute("return (window.__e2eEvents ?? {})[arguments[0]] ?? []", [name]);
}

// The link's state as the main window shows it.
export function linkView(session) {
  return session.execute(`return {
    synced: document.getElementById("obs-sync-state")?.textContent.trim() === "SYNCED",
    connectButton: document.getElementById("obs-launch")?.textContent.trim() ?? null,
    activeTiles: [...document.querySelectorAll("[data-scene-tile][data-active=true]")].map((e) => e.dataset.sceneTile),
  }`);
}

// What the status cells and the stream and record buttons show.
export function statusCells(session) {
  return session.execute(`
    // A cell is its label, its value and its bar.
    const text = (label) =>
      [...document.querySelectorAll("div")].find((cell) => cell.firstElementChild?.textContent === label)?.children[1]?.textContent.trim() ?? null;
    return {
      mic: text("MIC"),
      micBar: document.getElementById("mic-meter-bar")?.style.width ?? null,
      network: text("NETWORK"),
      encode: text("ENCODE"),
      render: text("RENDER"),
      stream: document.getElementById("btn-stream-toggle")?.textContent.trim() ?? null,
      record: document.getElementById("btn-record-toggle")?.textContent.trim() ?? null,
    }`);
}

// Whether the page shows the link's state at all (the main window shell).
export function showsLink(session) {
  return session.execute("return !!(document.getElementById('obs-sync-state') || document.getElementById('obs-launch'))");
}

// A session of the app whose link connects to a stand-in OBS without a
// password. Answers {session, shown}: shown is whether the window shows the link.
export async function sessionLinkedTo(peer) {
  const session = await WebDriverSession.start(process.env.WEBDRIVER_URL, process.env.TANDREL_APP);
  await waitForPage(session);
  await pointAtObs(session, { port: peer.port }, "");
  await reloadPage(session);
  return { session, shown: await showsLink(session) };
}

// Forgets the OBS settings of a session and closes it.
export async function closeLinkedSession(session) {
  await writeSettings(session, { obsIp: undefined, obsPort: undefined, obsAutoConnect: undefined }).catch(() => {});
  await setObsPassword(session, "").catch(() => {});
  await session.close().catch(() => {});
}

// Listens on a port while OBS is down and counts the connection attempts
// that reach it.
export function watchPort(port) {
  const attempts = [];
  const server = createServer((socket) => {
    attempts.push(Date.now());
    socket.destroy();
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve({ attempts, close: () => new Promise((r) => server.close(() => r())) }));
  });
}

// Keeps a screenshot of the window in E2E_ARTIFACTS, once the web view has painted.
export async function keepScreenshot(session, name) {
  mkdirSync(process.env.E2E_ARTIFACTS, { recursive: true });
  // The web view paints nothing while OBS's window hides it; once it shows
  // again, let it paint the page as it is before taking the picture.
  await session.executeAsync(`const done = arguments[0];
    requestAnimationFrame(() => requestAnimationFrame(() => done()));
    setTimeout(done, 2000);`);
  writeFileSync(join(process.env.E2E_ARTIFACTS, name), await session.screenshot());
}
