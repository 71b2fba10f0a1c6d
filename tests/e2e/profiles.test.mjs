// Stream profiles and the Twitch settings through the real app: the editor
// and the panel as the user drives them, the keys in the keyring (the
// harness's gnome-keyring) and never in a file of the data folder, the
// migration of a clear key an earlier run left, PASTE from a real X
// clipboard owner, the Twitch chat reader's restart on save, and saves that
// the keyring or the disk refuse.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { after, before, describe, it } from "node:test";
import { createServer } from "node:net";
import { startPlatformServer } from "./net/https.mjs";
import {
  click,
  invoke,
  loggedErrors,
  recordConsoleErrors,
  reloadPage,
  waitFor,
  waitForPage,
  writeSettings,
} from "./obs/page.mjs";
import { placeholderRoom } from "./look.mjs";
import { WebDriverSession } from "./webdriver.mjs";

const { TANDREL_APP, WEBDRIVER_URL, E2E_ARTIFACTS, E2E_SANDBOX } = process.env;
const dataFolder = join(E2E_SANDBOX, "data", "com.pelmo.tandrel");
const profilesFile = join(dataFolder, "profiles.json");
const keyringTool = join(dirname(dirname(TANDREL_APP)), "tests", "e2e", "tools", "keyring_control");
// The password the harness unlocks the session's keyring with.
const KEYRING_PASSWORD = "e2e-keyring";

let session;

const WATCH_PAGE = `<!doctype html><html><head>
<meta property="og:title" content="Stand-in broadcast &amp; friends">
<meta property="og:image" content="https://i.ytimg.com/vi/e2eVideo001/maxresdefault.jpg">
<meta itemprop="startDate" content="2026-12-24T20:00:00+09:00">
</head><body>watch</body></html>`;

// Sends `bytes` of filler without a tag, a megabyte at a time.
function sendHuge(res, bytes) {
  const chunk = Buffer.alloc(1024 * 1024, "x");
  let left = bytes;
  const more = () => {
    while (left > 0) {
      left -= chunk.length;
      if (!res.write(chunk)) return res.once("drain", more);
    }
    res.end();
  };
  res.on("error", () => {});
  more();
}

// A plain IRC stand-in for the chat service on 127.0.0.1:6667 (the run's
// private network sends its host name here): keeps each connection's lines.
async function startIrcStandIn() {
  const connections = [];
  const server = createServer((socket) => {
    const connection = { lines: [], closed: false };
    connections.push(connection);
    let pending = "";
    socket.setEncoding("utf8");
    socket.on("data", (text) => {
      pending += text;
      const lines = pending.split("\r\n");
      pending = lines.pop();
      connection.lines.push(...lines);
    });
    socket.on("close", () => (connection.closed = true));
    socket.on("error", () => {});
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(6667, "127.0.0.1", resolve);
  });
  return {
    connections,
    // The index of the first connection from `from` on that joined `channel`.
    joined: (channel, from = 0) =>
      waitFor(() => {
        const index = connections.findIndex((c, i) => i >= from && c.lines.includes(`JOIN ${channel}`));
        return index >= 0 ? index + 1 : 0;
      }, `a reader joining ${channel}`).then((n) => n - 1),
    close: () => {
      server.close();
      return Promise.resolve();
    },
  };
}

const readJson = (path) => {
  try {
    return JSON.parse(readFileSync(path, "utf8"));
  } catch {
    return null;
  }
};

// Every file the app wrote into its data folder, as one text.
function dataFolderText() {
  return readdirSync(dataFolder, { recursive: true })
    .map((name) => join(dataFolder, name))
    .filter((path) => statSync(path).isFile())
    .map((path) => readFileSync(path, "utf8"))
    .join("\n");
}

async function credential(name) {
  const answer = await invoke(session, "shell:credentials|get", { name });
  assert.ok("ok" in answer, answer.err);
  return answer.ok;
}

async function element(css) {
  const found = await session.command("POST", "/element", {
    using: "css selector",
    value: css,
  });
  return Object.values(found)[0];
}

async function clickText(text) {
  const found = await session.command("POST", "/element", {
    using: "xpath",
    value: `//button[normalize-space()='${text}']`,
  });
  await session.command("POST", `/element/${Object.values(found)[0]}/click`, {});
}

// Replaces a field's text as typing would (React sees every key).
async function type(css, text) {
  const id = await element(css);
  await session.command("POST", `/element/${id}/clear`, {});
  // Ctrl+A and Backspace as keys too: the page's own input handling then sees
  // the field emptied, whatever it re-rendered after the clear.
  await session.command("POST", `/element/${id}/value`, { text: "\uE009a\uE000\uE003" });
  if (text) await session.command("POST", `/element/${id}/value`, { text });
  await waitFor(async () => (await value(css)) === text, `${css} to hold what was typed`);
}

const value = (css) => session.execute("return document.querySelector(arguments[0])?.value ?? null", [css]);
const shown = (css) => session.execute("return !!document.querySelector(arguments[0])", [css]);

async function screenshotOf(css, name) {
  mkdirSync(E2E_ARTIFACTS, { recursive: true });
  // In view and painted after the last change, so the picture is what the user sees.
  await session.executeAsync(
    `const [css, done] = arguments;
     document.querySelector(css).scrollIntoView();
     requestAnimationFrame(() => requestAnimationFrame(() => done(true)));`,
    [css],
  );
  writeFileSync(join(E2E_ARTIFACTS, name), await session.screenshot());
}

const storedProfiles = () => readJson(profilesFile)?.profiles ?? null;

// Saves the open editor and waits until profiles.json holds `check`.
async function saveEditor(check, what) {
  await click(session, "[data-action=save-profile]");
  await waitFor(async () => !(await shown("[data-part=profile-editor]")), "the editor to close");
  return waitFor(() => check(storedProfiles()), what).catch((error) => {
    error.message += `; profiles.json holds ${JSON.stringify(storedProfiles())}`;
    throw error;
  });
}

// Runs a command of this run's own: keyring_control, mount.
function run(command, ...args) {
  const done = spawnSync(command, args, { encoding: "utf8" });
  assert.equal(done.status, 0, `${command} ${args.join(" ")}: ${done.error ?? done.stderr}`);
}

// Counts the Secret Service searches on the session bus from now on.
async function watchKeyringSearches() {
  const monitor = spawn(
    "dbus-monitor",
    ["--session", "type='method_call',interface='org.freedesktop.Secret.Service',member='SearchItems'"],
    { stdio: ["ignore", "pipe", "ignore"] },
  );
  let seen = 0;
  let ready;
  const started = new Promise((resolve) => (ready = resolve));
  monitor.stdout.setEncoding("utf8");
  monitor.stdout.on("data", (text) => {
    seen += text.split("member=SearchItems").length - 1;
    ready();
  });
  // dbus-monitor says it has become a monitor before it reports any call.
  await started;
  return { count: () => seen, stop: () => monitor.kill() };
}

// The app closed and started again on the same data folder and keyring.
async function restartApp() {
  await session.close();
  session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
  await waitForPage(session);
}

// profiles.json holding `profiles` and the keyring `keys`, read by a fresh page.
async function storeProfiles(profiles, keys = {}) {
  for (const [op, args] of [
    ["load", { path: "profiles.json" }],
    ["set", { path: "profiles.json", key: "profiles", value: profiles }],
    ["save", { path: "profiles.json" }],
  ]) {
    assert.ok("ok" in (await invoke(session, `shell:store|${op}`, args)));
  }
  for (const [name, value] of Object.entries(keys)) {
    assert.ok("ok" in (await invoke(session, "shell:credentials|set", { name, value })));
  }
  await reloadPage(session);
}

// Every stream key entry of the keyring, by name.
async function storedKeys() {
  const answer = await invoke(session, "shell:credentials|search", { prefix: "streamKey:" });
  assert.ok("ok" in answer, answer.err);
  return answer.ok;
}

const saveError = () => session.execute("return document.querySelector('[data-part=save-error]')?.textContent ?? ''");

// Fills the open editor, saves, and waits for the error it then shows.
async function saveRefused(values) {
  for (const [field, text] of Object.entries(values)) await type(`[data-field=${field}]`, text);
  await click(session, "[data-action=save-profile]");
  const shownError = await waitFor(saveError, "the save's error in the editor");
  assert.ok(await shown("[data-part=profile-editor]"), "the editor stays open");
  for (const [field, text] of Object.entries(values)) assert.equal(await value(`[data-field=${field}]`), text);
  return shownError;
}

const STORED = {
  id: "kept-1",
  title: "保存済み",
  thumbnailUrl: "",
  scheduledStartTime: "",
  streamUrl: "https://youtube.com/live/kept0000001",
  rtmpServer: "rtmp://a.rtmp.youtube.com/live2",
  isFixedKey: false,
  channelUrl: "",
};

// Edits the stored profile's key and adds a new one; both refused with
// `expected` in the editor, and profiles.json as it was.
async function refusedEdits(expected) {
  const before = readFileSync(profilesFile, "utf8");
  await waitFor(() => session.execute("return document.body.innerText.includes('保存済み')"), "the stored profile");
  await clickText("編集");
  await waitFor(() => shown("[data-action=delete-profile]"), "the editor of the stored profile");
  assert.match(await saveRefused({ title: "変更後", streamKey: "e2e-key-refused" }), expected);
  await click(session, "[data-action=close-editor]");
  assert.equal(await session.execute("return document.body.innerText.includes('変更後')"), false);
  await clickText("追加");
  await waitFor(() => shown("[data-part=profile-editor]"), "the profile editor");
  const typed = { streamKey: "e2e-key-new", streamUrl: "https://youtube.com/live/new00000001", title: "新規" };
  assert.match(await saveRefused(typed), expected);
  await click(session, "[data-action=close-editor]");
  assert.equal(readFileSync(profilesFile, "utf8"), before, "profiles.json is unchanged");
  return before;
}

describe("stream profiles and the Twitch panel", () => {
  before(async () => {
    session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
    await waitForPage(session);
  });

  after(async () => {
    await session?.close().catch(() => {});
  });

  it("creates, edits and deletes a profile, its key only in the keyring", async () => {
    const key = "e2e-key-aaaa-bbbb-cccc";
    await clickText("追加");
    await waitFor(() => shown("[data-part=profile-editor]"), "the profile editor");
    await type("[data-field=streamKey]", key);
    await type("[data-field=streamUrl]", "https://youtube.com/live/e2eVideo001");
    await type("[data-field=title]", "E2E 配信");
    await screenshotOf("[data-part=profile-editor]", "profile-editor.png");
    const [created] = await saveEditor((list) => list?.length === 1 && list, "the new profile in profiles.json");
    assert.equal(created.title, "E2E 配信");
    assert.match(created.id, /^[0-9a-f-]{36}$/);
    assert.equal("streamKey" in created, false);
    assert.equal(await credential(`streamKey:${created.id}`), key);
    assert.ok(!dataFolderText().includes(key), "no file of the data folder holds the key");

    await clickText("編集");
    await waitFor(() => shown("[data-action=delete-profile]"), "the editor of the profile");
    assert.equal(await value("[data-field=streamKey]"), key);
    await type("[data-field=title]", "E2E 改題");
    await type("[data-field=streamKey]", "e2e-key-new");
    await saveEditor((list) => list?.[0]?.title === "E2E 改題", "the edited title in profiles.json");
    assert.equal(await credential(`streamKey:${created.id}`), "e2e-key-new");

    await clickText("編集");
    await waitFor(() => shown("[data-action=delete-profile]"), "the editor of the profile");
    await click(session, "[data-action=delete-profile]");
    await waitFor(() => storedProfiles()?.length === 0, "the empty list in profiles.json");
    assert.equal(await credential(`streamKey:${created.id}`), null);
  });

  it("moves a clear key of an older profiles.json into the keyring on the next save", async () => {
    const old = {
      id: "old-1",
      title: "旧",
      streamUrl: "https://youtube.com/live/x",
      streamKey: "e2e-clear-old",
    };
    for (const [op, args] of [
      ["load", { path: "profiles.json" }],
      ["set", { path: "profiles.json", key: "profiles", value: [old] }],
      ["save", { path: "profiles.json" }],
    ]) {
      assert.ok("ok" in (await invoke(session, `shell:store|${op}`, args)));
    }
    assert.equal(storedProfiles()[0].streamKey, "e2e-clear-old");
    await reloadPage(session);
    // The list is read after the page loads: edit once the old profile is in it.
    await waitFor(() => session.execute("return document.body.innerText.includes('旧')"), "the old profile listed");
    await clickText("編集");
    await waitFor(() => shown("[data-action=delete-profile]"), "the editor of the old profile");
    assert.equal(await value("[data-field=streamKey]"), "e2e-clear-old");
    await type("[data-field=title]", "旧 (移行済み)");
    await saveEditor((list) => list?.[0]?.title === "旧 (移行済み)", "the saved old profile");
    assert.equal(await credential("streamKey:old-1"), "e2e-clear-old");
    assert.ok(!dataFolderText().includes("e2e-clear-old"));
  });

  it("pastes what an X client holds on the clipboard", async () => {
    const owner = spawn("xclip", ["-quiet", "-selection", "clipboard", "-i"], {
      stdio: ["pipe", "ignore", "ignore"],
    });
    try {
      await new Promise((resolve, reject) => {
        owner.once("spawn", resolve);
        owner.once("error", () => reject(new Error("xclip is missing; run tools/install-deps.sh test")));
      });
      owner.stdin.end("  https://youtube.com/live/pasted00001  ");
      await clickText("追加");
      await waitFor(() => shown("[data-part=profile-editor]"), "the profile editor");
      await click(session, "[data-paste=streamUrl]");
      await waitFor(async () => (await value("[data-field=streamUrl]")) !== "", "the pasted link");
      assert.equal(await value("[data-field=streamUrl]"), "  https://youtube.com/live/pasted00001  ");
      await click(session, "[data-action=close-editor]");
    } finally {
      owner.kill();
    }
  });

  it("saves the Twitch settings with the key in the keyring and restarts the reader", async () => {
    const irc = await startIrcStandIn();
    try {
      await click(session, "button[title=Twitch]");
      await waitFor(() => shown("[data-part=twitch-panel]"), "the Twitch panel");
      await type("[data-field=channel]", "  https://www.twitch.tv/Pelmo_E2E/videos ");
      await type("[data-field=streamKey]", " live_e2e000000000 ");
      await click(session, "[data-action=save-twitch]");
      const status = () =>
        session.execute("return document.querySelector('[data-part=twitch-status]')?.textContent.trim()");
      assert.equal(await waitFor(status, "the save's status"), "SAVED");
      assert.equal(await value("[data-field=channel]"), "pelmo_e2e");
      await click(session, "[data-action=toggle-advanced]");
      await screenshotOf("[data-part=twitch-panel]", "twitch-panel.png");
      const first = await irc.joined("#pelmo_e2e");
      const settings = readJson(join(dataFolder, "settings.json"));
      assert.deepEqual(settings.twitchSettings, {
        channelName: "pelmo_e2e",
        customRtmpServer: "",
      });
      assert.equal(await credential("twitchStreamKey"), "live_e2e000000000");
      assert.ok(!dataFolderText().includes("live_e2e"));

      // Shown again with the stored channel: the running reader is replaced.
      await reloadPage(session);
      await waitFor(async () => (await value("[data-field=channel]")) === "pelmo_e2e", "the stored channel");
      // The key follows once the reader has been restarted.
      await waitFor(async () => (await value("[data-field=streamKey]")) === "live_e2e000000000", "the stored key");
      const second = await irc.joined("#pelmo_e2e", first + 1);
      await waitFor(() => irc.connections[first].closed, "the first reader's connection to close");
      assert.equal(irc.connections.length, second + 1);
    } finally {
      await writeSettings(session, { activePlatform: "youtube" });
      await reloadPage(session);
      await irc.close();
    }
  });

  it("fills the editor from the broadcast's watch page, and keeps the form on a hostile one", async () => {
    const pages = {
      "/watch?v=e2eVideo001": WATCH_PAGE,
      "/watch?v=noTags00001": "<!doctype html><title>no tags</title>",
      "/watch?v=markup00001":
        '<meta property="og:title" content="<script>window.__e2eRan = 1</script><b>太字</b>">' +
        '<meta property="og:image" content="javascript:window.__e2eRan = 2">',
    };
    const platform = await startPlatformServer((req, res) => {
      res.writeHead(200, { "content-type": "text/html; charset=utf-8" });
      // Larger than the lookup reads (64 MiB), sent in pieces.
      if (req.url === "/watch?v=huge0000001") return sendHuge(res, 65 * 1024 * 1024);
      res.end(pages[req.url] ?? "not found");
    });
    const logged = await recordConsoleErrors(session).then(() => () => loggedErrors(session));
    const fetchFrom = async (id) => {
      await type("[data-field=streamUrl]", `${platform.origin}/watch?v=${id}`);
      await click(session, "[data-action=fetch-metadata]");
      await waitFor(
        () => session.execute("return !document.querySelector('[data-action=fetch-metadata]').disabled"),
        `the fetch of ${id} to end`,
      );
    };
    const error = () => session.execute("return document.querySelector('[data-part=fetch-error]')?.textContent ?? ''");
    const before = storedProfiles();
    try {
      await clickText("追加");
      await waitFor(() => shown("[data-part=profile-editor]"), "the profile editor");
      await fetchFrom("e2eVideo001");
      assert.equal(await value("[data-field=title]"), "Stand-in broadcast & friends");
      assert.equal(await value("[data-field=scheduledStartTime]"), "2026-12-24T20:00:00+09:00");
      assert.equal(
        await session.execute("return document.querySelector('[data-part=profile-editor] img')?.getAttribute('src')"),
        "https://i.ytimg.com/vi/e2eVideo001/maxresdefault.jpg",
      );
      await screenshotOf("[data-part=profile-editor]", "profile-editor-fetched.png");

      await fetchFrom("noTags00001");
      assert.equal(await value("[data-field=title]"), "Stand-in broadcast & friends");
      assert.equal(await error(), "");

      await fetchFrom("huge0000001");
      assert.equal(await error(), "メタデータの取得に失敗しました。URLを確認してください。");
      assert.equal(await value("[data-field=title]"), "Stand-in broadcast & friends");
      assert.ok((await logged()).some((line) => line.includes("larger than")));

      await fetchFrom("markup00001");
      assert.equal(await error(), "");
      assert.equal(await value("[data-field=title]"), "<script>window.__e2eRan = 1</script><b>太字</b>");
      assert.equal(await session.execute("return window.__e2eRan ?? null"), null);
      assert.equal(await session.execute("return document.querySelectorAll('[data-part=profile-editor] b').length"), 0);
      await click(session, "[data-action=close-editor]");
      assert.deepEqual(storedProfiles(), before, "a fetch alone stores nothing");
    } finally {
      await platform.close();
    }
  });

  it("shows the fixed-key channel field's whole placeholder, its @handle example included", async () => {
    assert.ok(
      !(storedProfiles() ?? []).some((p) => p.isFixedKey),
      "no fixed-key profile yet, so ⚡ opens the template",
    );
    await click(session, "#golive-instant");
    await waitFor(() => shown("[data-field=channelUrl]"), "the fixed-key editor");
    await screenshotOf("[data-part=profile-editor]", "profile-editor-fixed-key.png");
    const room = await placeholderRoom(session, "[data-field=channelUrl]");
    assert.match(room.text, /または @pelmo_stream$/);
    assert.ok(room.width <= room.room, `the placeholder needs ${room.width} px of the ${room.room} px it has`);
    await click(session, "[data-action=close-editor]");
    await waitFor(async () => !(await shown("[data-part=profile-editor]")), "the editor to close");
  });

  it("keeps the editor open when the locked keyring refuses a key, and changes nothing stored", async () => {
    await storeProfiles([STORED], { "streamKey:kept-1": "e2e-key-kept" });
    run(keyringTool, "lock");
    try {
      const before = await refusedEdits(/ストリームキーをキーリングに保存できませんでした: .*locked/);
      await restartApp();
      await waitFor(() => session.execute("return document.body.innerText.includes('保存済み')"), "the stored profile");
      assert.equal(readFileSync(profilesFile, "utf8"), before);
    } finally {
      run(keyringTool, "unlock", KEYRING_PASSWORD);
    }
    assert.equal(await credential("streamKey:kept-1"), "e2e-key-kept");
  });

  it("keeps the editor open when the keyring has no login collection, and changes nothing stored", async () => {
    await storeProfiles([STORED], { "streamKey:kept-1": "e2e-key-kept" });
    run(keyringTool, "remove");
    try {
      const before = await refusedEdits(/ストリームキーをキーリングに保存できませんでした: /);
      await restartApp();
      assert.equal(readFileSync(profilesFile, "utf8"), before);
      assert.equal(await credential("streamKey:kept-1"), null);
    } finally {
      run(keyringTool, "create", KEYRING_PASSWORD);
    }
  });

  it("keeps the editor open when the data folder cannot be written, and puts the key back", async () => {
    await storeProfiles([STORED], { "streamKey:kept-1": "e2e-key-kept" });
    const keysBefore = await storedKeys();
    // Read-only even for root: this run has a mount namespace of its own.
    run("mount", "--bind", dataFolder, dataFolder);
    try {
      run("mount", "-o", "remount,bind,ro", dataFolder);
      await refusedEdits(/profiles\.json を保存できませんでした: /);
    } finally {
      run("umount", dataFolder);
    }
    assert.deepEqual(await storedKeys(), keysBefore, "the keys written were put back");
    await restartApp();
    await waitFor(() => session.execute("return document.body.innerText.includes('保存済み')"), "the stored profile");
    await clickText("編集");
    await waitFor(() => shown("[data-action=delete-profile]"), "the editor of the stored profile");
    assert.equal(await value("[data-field=title]"), "保存済み");
    assert.equal(await value("[data-field=streamKey]"), "e2e-key-kept");
    await click(session, "[data-action=close-editor]");
  });

  // Last: the app is left with the big file.
  it("opens twenty thousand profiles with their keys read in one keyring search", async (t) => {
    const count = 20_000;
    const keys = { "streamKey:many-0": "e2e-key-first", "streamKey:many-19999": "e2e-key-last" };
    for (const [name, value] of Object.entries(keys)) {
      assert.ok("ok" in (await invoke(session, "shell:credentials|set", { name, value })));
    }
    await session.close();
    const records = Array.from({ length: count }, (_, i) => ({ id: `many-${i}`, title: `多数 ${i}` }));
    writeFileSync(profilesFile, JSON.stringify({ profiles: records }));
    const searches = await watchKeyringSearches();
    try {
      const started = Date.now();
      session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
      await waitForPage(session);
      const listed = () => session.execute("return document.querySelectorAll('#golive-profile-select option').length");
      await waitFor(async () => (await listed()) === count, "every profile listed", 240_000);
      t.diagnostic(`${count} profiles listed ${(Date.now() - started) / 1000} s after the app was started`);
      await clickText("編集");
      await waitFor(() => shown("[data-action=delete-profile]"), "the editor of the first profile");
      assert.equal(await value("[data-field=streamKey]"), "e2e-key-first");
      await click(session, "[data-action=close-editor]");
      // A lookup per profile was a search per profile; the Twitch and OBS keys add a few.
      assert.ok(searches.count() < 10, `${searches.count()} keyring searches for ${count} profiles`);
    } finally {
      searches.stop();
    }
  });
});
