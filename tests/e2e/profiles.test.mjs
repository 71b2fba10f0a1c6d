// Stream profiles and the Twitch settings through the real app: the editor
// and the panel as the user drives them, the keys in the keyring (the
// harness's gnome-keyring) and never in a file of the data folder, the
// migration of a clear key an earlier run left, PASTE from a real X
// clipboard owner, and the Twitch chat reader's restart on save.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import {
  mkdirSync,
  readdirSync,
  readFileSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import {
  click,
  invoke,
  reloadPage,
  waitFor,
  waitForPage,
  writeSettings,
} from "./obs/page.mjs";
import { WebDriverSession } from "./webdriver.mjs";

const { TANDREL_APP, WEBDRIVER_URL, E2E_ARTIFACTS, E2E_SANDBOX } = process.env;
const dataFolder = join(E2E_SANDBOX, "data", "com.pelmo.tandrel");
const profilesFile = join(dataFolder, "profiles.json");

let session;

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
  await session.command(
    "POST",
    `/element/${Object.values(found)[0]}/click`,
    {},
  );
}

// Replaces a field's text as typing would (React sees every key).
async function type(css, text) {
  const id = await element(css);
  await session.command("POST", `/element/${id}/clear`, {});
  if (text) await session.command("POST", `/element/${id}/value`, { text });
}

const value = (css) =>
  session.execute(
    "return document.querySelector(arguments[0])?.value ?? null",
    [css],
  );
const shown = (css) =>
  session.execute("return !!document.querySelector(arguments[0])", [css]);

async function screenshotOf(css, name) {
  mkdirSync(E2E_ARTIFACTS, { recursive: true });
  const id = await element(css);
  const png = await session.command("GET", `/element/${id}/screenshot`);
  writeFileSync(join(E2E_ARTIFACTS, name), Buffer.from(png, "base64"));
}

const storedProfiles = () => readJson(profilesFile)?.profiles ?? null;

// Saves the open editor and waits until profiles.json holds `check`.
async function saveEditor(check, what) {
  await click(session, "[data-action=save-profile]");
  await waitFor(
    async () => !(await shown("[data-part=profile-editor]")),
    "the editor to close",
  );
  return waitFor(() => check(storedProfiles()), what).catch((error) => {
    error.message += `; profiles.json holds ${JSON.stringify(storedProfiles())}`;
    throw error;
  });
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
    await waitFor(
      () => shown("[data-part=profile-editor]"),
      "the profile editor",
    );
    await type("[data-field=streamKey]", key);
    await type(
      "[data-field=streamUrl]",
      "https://youtube.com/live/e2eVideo001",
    );
    await type("[data-field=title]", "E2E 配信");
    await screenshotOf("[data-part=profile-editor]", "profile-editor.png");
    const [created] = await saveEditor(
      (list) => list?.length === 1 && list,
      "the new profile in profiles.json",
    );
    assert.equal(created.title, "E2E 配信");
    assert.match(created.id, /^[0-9a-f-]{36}$/);
    assert.equal("streamKey" in created, false);
    assert.equal(await credential(`streamKey:${created.id}`), key);
    assert.ok(
      !dataFolderText().includes(key),
      "no file of the data folder holds the key",
    );

    await clickText("編集");
    await waitFor(
      () => shown("[data-action=delete-profile]"),
      "the editor of the profile",
    );
    assert.equal(await value("[data-field=streamKey]"), key);
    await type("[data-field=title]", "E2E 改題");
    await type("[data-field=streamKey]", "e2e-key-new");
    await saveEditor(
      (list) => list?.[0]?.title === "E2E 改題",
      "the edited title in profiles.json",
    );
    assert.equal(await credential(`streamKey:${created.id}`), "e2e-key-new");

    await clickText("編集");
    await waitFor(
      () => shown("[data-action=delete-profile]"),
      "the editor of the profile",
    );
    await click(session, "[data-action=delete-profile]");
    await waitFor(
      () => storedProfiles()?.length === 0,
      "the empty list in profiles.json",
    );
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
    await clickText("編集");
    await waitFor(
      () => shown("[data-action=delete-profile]"),
      "the editor of the old profile",
    );
    assert.equal(await value("[data-field=streamKey]"), "e2e-clear-old");
    await type("[data-field=title]", "旧 (移行済み)");
    await saveEditor(
      (list) => list?.[0]?.title === "旧 (移行済み)",
      "the saved old profile",
    );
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
        owner.once("error", () =>
          reject(new Error("xclip is missing; run tools/install-deps.sh test")),
        );
      });
      owner.stdin.end("  https://youtube.com/live/pasted00001  ");
      await clickText("追加");
      await waitFor(
        () => shown("[data-part=profile-editor]"),
        "the profile editor",
      );
      await click(session, "[data-paste=streamUrl]");
      await waitFor(
        async () => (await value("[data-field=streamUrl]")) !== "",
        "the pasted link",
      );
      assert.equal(
        await value("[data-field=streamUrl]"),
        "  https://youtube.com/live/pasted00001  ",
      );
      await click(session, "[data-action=close-editor]");
    } finally {
      owner.kill();
    }
  });

  it("saves the Twitch settings with the key in the keyring and restarts the reader", async () => {
    await click(session, "button[title=Twitch]");
    await waitFor(() => shown("[data-part=twitch-panel]"), "the Twitch panel");
    // Records the panel's native calls from here on.
    await session.execute(`
      const core = window.__TANDREL__.core;
      const original = core.invoke.bind(core);
      window.__e2eCalls = [];
      core.invoke = (cmd, args) => {
        if (cmd.endsWith("twitch_monitor")) window.__e2eCalls.push([cmd, args]);
        return original(cmd, args);
      };`);
    await type(
      "[data-field=channel]",
      "  https://www.twitch.tv/Pelmo_E2E/videos ",
    );
    await type("[data-field=streamKey]", " live_e2e000000000 ");
    await screenshotOf("[data-part=twitch-panel]", "twitch-panel.png");
    await click(session, "[data-action=save-twitch]");
    await waitFor(
      () =>
        session.execute(
          "return document.querySelector('[data-part=twitch-status]')?.textContent.trim()",
        ),
      "the save's status",
    );
    assert.equal(
      await session.execute(
        "return document.querySelector('[data-part=twitch-status]').textContent.trim()",
      ),
      "SAVED",
    );
    assert.equal(await value("[data-field=channel]"), "pelmo_e2e");
    assert.deepEqual(await session.execute("return window.__e2eCalls"), [
      ["stop_twitch_monitor", {}],
      ["start_twitch_monitor", { channelName: "pelmo_e2e" }],
    ]);
    const settings = readJson(join(dataFolder, "settings.json"));
    assert.deepEqual(settings.twitchSettings, {
      channelName: "pelmo_e2e",
      customRtmpServer: "",
    });
    assert.equal(await credential("twitchStreamKey"), "live_e2e000000000");
    assert.ok(!dataFolderText().includes("live_e2e"));
    await writeSettings(session, { activePlatform: "youtube" });
  });
});
