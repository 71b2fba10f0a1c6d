// The chat overlay in OBS through the real app: a real OBS Studio with the
// test-only browser source (tests/e2e/obs_plugin), the overlay panel and
// its settings dialog in the CHAT tab, and the generated overlay page in a
// second web engine fed by the chat relay.
import assert from "node:assert/strict";
import { once } from "node:events";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { connectObs, startObs } from "./obs/index.mjs";
import {
  click,
  invoke,
  loggedErrors,
  pointAtObs,
  recordConsoleErrors,
  reloadPage,
  waitFor,
  waitForPage,
  writeSettings,
} from "./obs/page.mjs";
import {
  OVERLAY_REQUESTS,
  startOverlayObs,
} from "./overlay/fake_overlay_obs.mjs";
import { FakeIrc } from "./chat_view/fake_irc.mjs";
import { privmsg } from "./chat_view/hostile.mjs";
import { writeTemplates } from "./overlay/templates.mjs";
import { openInWebEngine } from "./overlay/web_engine.mjs";
import { WebDriverSession } from "./webdriver.mjs";

const require = createRequire(
  new URL("../../page/package.json", import.meta.url),
);
const WebSocket = require("ws");

const { TANDREL_APP, WEBDRIVER_URL, E2E_ARTIFACTS, E2E_SANDBOX } = process.env;
const INPUT = "PTD_Chat_Overlay";
const VIDEO = "abcdefghijk";
const settingsFile = join(
  E2E_SANDBOX,
  "data",
  "com.pelmo.tandrel",
  "settings.json",
);
const templates = writeTemplates(
  join(E2E_SANDBOX, "home", "overlay-templates"),
);
const DEFAULT_OVERLAY = {
  enabled: false,
  templatePath: templates.relay,
  customX: 1480,
  customY: 50,
  width: 400,
  height: 900,
  allowedScenes: ["MAIN"],
};

let session;
let obs;
let client;

// What a synchronisation still sends after the request that failed or was
// cut: a few requests to the fake on loopback, each answered at once. A
// second input it made would be there after this long.
const SYNC_TAIL_MS = 500;

const storedOverlay = () =>
  JSON.parse(readFileSync(settingsFile, "utf8")).chatViewer?.overlay;
const exec = (script, args) => session.execute(script, args);
const until = (script, what, args = [], timeoutMs) =>
  waitFor(() => exec(script, args), what, timeoutMs);

async function overlayInputs() {
  const { inputs } = await client.call("GetInputList", {
    inputKind: "browser_source",
  });
  return inputs.filter((input) => input.inputName === INPUT);
}

async function overlayItems(sceneName) {
  const { sceneItems } = await client.call("GetSceneItemList", { sceneName });
  return sceneItems.filter((item) => item.sourceName === INPUT);
}

async function itemIn(sceneName, accept = () => true) {
  return waitFor(async () => {
    const [item] = await overlayItems(sceneName);
    return item && accept(item) && item;
  }, `the overlay's item in ${sceneName}`);
}

const transformOf = async (sceneName, sceneItemId) =>
  (await client.call("GetSceneItemTransform", { sceneName, sceneItemId }))
    .sceneItemTransform;

async function presses() {
  const { inputSettings } = await client.call("GetInputSettings", {
    inputName: INPUT,
  });
  return inputSettings.refreshnocache_presses ?? 0;
}

async function removeOverlayInput() {
  if ((await overlayInputs()).length)
    await client.call("RemoveInput", { inputName: INPUT });
}

async function setProgram(sceneName) {
  await client.call("SetCurrentProgramScene", { sceneName });
}

// New overlay settings and platform, read by a freshly loaded page that is
// connected to OBS and shows the CHAT tab.
async function configure(overlay = {}, platform = "youtube") {
  await writeSettings(session, {
    activePlatform: platform,
    chatViewer: { fontScale: 1, overlay: { ...DEFAULT_OVERLAY, ...overlay } },
  });
  await reloadPage(session);
  await recordPageFailures();
  await until(
    "return document.getElementById('obs-sync-state')?.textContent.trim() === 'SYNCED'",
    "the OBS link",
  );
  await click(session, "[data-tab=chat]");
  await until(
    "return !document.querySelector('[data-overlay-toggle]')?.disabled",
    "the ON/OFF button enabled",
  );
}

// Errors that reach the page's top level: thrown in a handler or a rejected
// promise nobody handled.
async function recordPageFailures() {
  await recordConsoleErrors(session);
  await exec(`window.__e2eFailures = [];
    window.addEventListener("error", (e) => window.__e2eFailures.push(String(e.message)));
    window.addEventListener("unhandledrejection", (e) => window.__e2eFailures.push(String(e.reason)));`);
}

async function assertNoPageFailures() {
  const failures = (await exec("return window.__e2eFailures")).filter(
    (f) => !f.includes("chat_monitor"),
  );
  assert.deepEqual(failures, []);
  assert.equal(
    await exec(
      "return document.querySelector('[data-overlay-toggle]') !== null",
    ),
    true,
    "the viewer still renders",
  );
}

const toggle = () => click(session, "[data-overlay-toggle]");
const panelStatus = () =>
  exec(
    "return document.querySelector('[data-overlay-panel-status]')?.textContent.trim() ?? ''",
  );
async function openDialog() {
  await exec(
    `[...document.querySelectorAll("button")].find((b) => b.textContent.includes("OVERLAY SETTINGS")).click()`,
  );
  await until(
    "return document.querySelector('[data-overlay-dialog]') !== null",
    "the overlay settings dialog",
  );
}

async function saveAndApply() {
  await click(session, "[data-overlay-save]");
  await until(
    "return document.querySelector('[data-overlay-dialog]') === null",
    "the dialog closed",
  );
}

const fieldValues = () =>
  exec(`return Object.fromEntries(["customX", "customY", "width", "height"].map((f) =>
    [f, document.querySelector('[data-overlay-field="' + f + '"]').value]))`);

// React takes typed values through the native setter and an input event.
function typeInto(field, text) {
  return exec(
    `const input = document.querySelector('[data-overlay-field="' + arguments[0] + '"]');
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, arguments[1]);
     input.dispatchEvent(new Event("input", { bubbles: true }));`,
    [field, text],
  );
}

async function keepScreenshot(name) {
  mkdirSync(E2E_ARTIFACTS, { recursive: true });
  await session.executeAsync(`const done = arguments[0];
    requestAnimationFrame(() => requestAnimationFrame(() => done()));`);
  writeFileSync(join(E2E_ARTIFACTS, name), await session.screenshot());
}

// The automation build's file dialog answers the path given as testPick.
function answerNextFileDialog(path) {
  return exec(
    `window.__e2ePick = arguments[0];
     if (!window.__e2ePickHooked) {
       window.__e2ePickHooked = true;
       const post = window.postMessage.bind(window);
       window.postMessage = (message, origin) => {
         if (message?.cmd === "shell:dialog|open") message.args.testPick = window.__e2ePick;
         post(message, origin);
       };
     }`,
    [path],
  );
}

// One app for the whole file, following a YouTube profile with a video id.
describe("the chat overlay", () => {
  before(async () => {
    session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
    await waitForPage(session);
    await invoke(session, "shell:store|load", { path: "profiles.json" });
    const profile = {
      id: "p1",
      title: "e2e",
      streamUrl: `https://www.youtube.com/watch?v=${VIDEO}`,
      isFixedKey: false,
    };
    await invoke(session, "shell:store|set", {
      path: "profiles.json",
      key: "profiles",
      value: [profile],
    });
    await invoke(session, "shell:store|save", { path: "profiles.json" });
  });
  after(() => session?.close());

  describe("the chat overlay in OBS Studio", () => {
    before(async () => {
      obs = await startObs({
        browserStandIn: true,
        startScene: "MAIN_YOUTUBE",
      });
      client = await connectObs(obs.port, obs.password);
      for (const sceneName of ["main", "Main"])
        await client.call("CreateScene", { sceneName });
      await pointAtObs(session, obs);
    });

    after(async () => {
      await client?.disconnect();
      await obs?.stop();
    });

    it("with the default settings on MAIN_YOUTUBE creates the input and leaves its item disabled", async () => {
      await setProgram("MAIN_YOUTUBE");
      await configure();
      await toggle();
      // Made with the input, enabled, then hidden: MAIN_YOUTUBE is not MAIN.
      const item = await itemIn("MAIN_YOUTUBE", (i) => !i.sceneItemEnabled);
      assert.equal((await overlayInputs()).length, 1);
      assert.equal((await overlayItems("MAIN_YOUTUBE")).length, 1);
      const { inputSettings } = await client.call("GetInputSettings", {
        inputName: INPUT,
      });
      assert.equal(inputSettings.is_local_file, true);
      assert.match(
        inputSettings.local_file,
        /\/ptd_chat_overlay_current\.html$/,
      );
      assert.deepEqual(
        [inputSettings.width, inputSettings.height, inputSettings.css],
        [400, 900, ""],
      );
      // The stand-in takes its size from the settings.
      const transform = await transformOf("MAIN_YOUTUBE", item.sceneItemId);
      assert.deepEqual(
        [transform.sourceWidth, transform.sourceHeight],
        [400, 900],
      );
      const page = readFileSync(inputSettings.local_file, "utf8");
      assert.match(
        page,
        new RegExp(
          `content="https://www\\.youtube\\.com/live_chat\\?is_popout=1&v=${VIDEO}"`,
        ),
      );
      assert.equal(storedOverlay().enabled, true);
      assert.equal(await panelStatus(), "");
    });

    it("shows the overlay in 'main' for the allowed MAIN, and an override under MAIN does not apply to 'Main'", async () => {
      const override = {
        enabled: true,
        customX: 10,
        customY: 20,
        width: 300,
        height: 600,
      };
      await configure({ enabled: true, sceneTransforms: { MAIN: override } });
      for (const sceneName of ["main", "Main"]) {
        await setProgram(sceneName);
        const item = await itemIn(sceneName, (i) => i.sceneItemEnabled);
        const transform = await waitFor(async () => {
          const t = await transformOf(sceneName, item.sceneItemId);
          return t.boundsType === "OBS_BOUNDS_SCALE_INNER" && t;
        }, `the overlay placed in ${sceneName}`);
        assert.deepEqual(
          [
            transform.positionX,
            transform.positionY,
            transform.boundsWidth,
            transform.boundsHeight,
          ],
          [1480, 50, 400, 900],
        );
        await until(
          "return document.querySelector('[data-overlay-panel-status]')?.textContent.includes('OBS Synced')",
          "OBS Synced",
        );
        if (sceneName === "main") await keepScreenshot("overlay-panel-on.png");
      }

      await openDialog();
      const rows =
        await exec(`return [...document.querySelectorAll("[data-overlay-scene]")].map((row) =>
      [row.dataset.overlayScene, row.querySelector("[data-overlay-allowed]").dataset.overlayAllowed])`);
      assert.deepEqual(Object.fromEntries(rows).main, "false");
      assert.deepEqual(Object.fromEntries(rows).MAIN_YOUTUBE, "false");
      await click(
        session,
        '[data-overlay-scene="MAIN_YOUTUBE"] [data-overlay-allowed]',
      );
      await click(session, '[data-overlay-override="MAIN_YOUTUBE"]');
      await until(
        `return document.querySelector('[data-overlay-field="MAIN_YOUTUBE.customX"]')?.value === "1480"`,
        "the override's fields",
      );
      await keepScreenshot(
        "overlay-settings-dialog.png",
        "[data-overlay-dialog]",
      );
      await click(session, "[data-overlay-close]");
    });

    it("switched off, disables the current scene's item and keeps the input", async () => {
      await toggle();
      await itemIn("Main", (i) => !i.sceneItemEnabled);
      assert.equal((await overlayInputs()).length, 1);
      assert.equal(
        (await overlayItems("main"))[0].sceneItemEnabled,
        true,
        "items of other scenes stay",
      );
      assert.equal(storedOverlay().enabled, false);
      await until(
        "return document.querySelector('[data-overlay-toggle]').textContent.includes('OFF')",
        "the button OFF",
      );
      await keepScreenshot("overlay-panel-off.png");
    });

    it("presses refreshnocache once on SAVE & APPLY, and never on an automatic synchronisation", async () => {
      await configure({ enabled: true, allowedScenes: ["PAUSE", "INTRO"] });
      await setProgram("PAUSE");
      await itemIn("PAUSE", (i) => i.sceneItemEnabled);
      const before = await presses();
      await openDialog();
      await saveAndApply();
      await waitFor(
        async () => (await presses()) === before + 1,
        "one press of refreshnocache",
      );
      await setProgram("INTRO");
      await itemIn("INTRO", (i) => i.sceneItemEnabled);
      assert.equal(await presses(), before + 1);
    });

    it("reads the item's position back from OBS into the working copy and puts it into OBS on SAVE & APPLY", async () => {
      const { sceneItemId } = await itemIn("INTRO");
      // The app shows the item before it places it: let its own placement
      // land first, or it would overwrite the move below.
      await waitFor(
        async () => (await transformOf("INTRO", sceneItemId)).positionX === storedOverlay().customX,
        "the app's placement of the item in INTRO",
      );
      const moved = {
        positionX: 700.6,
        positionY: 120.4,
        boundsType: "OBS_BOUNDS_SCALE_INNER",
        boundsWidth: 333,
        boundsHeight: 777,
      };
      await client.call("SetSceneItemTransform", {
        sceneName: "INTRO",
        sceneItemId,
        sceneItemTransform: moved,
      });
      await openDialog();
      await click(session, "[data-overlay-fetch-common]");
      await until(
        "return document.querySelector('[data-overlay-status]')?.textContent.includes('(INTRO)')",
        "the fetched status",
      );
      assert.deepEqual(await fieldValues(), {
        customX: "701",
        customY: "120",
        width: "333",
        height: "777",
      });
      assert.equal(
        storedOverlay().customX,
        1480,
        "only the working copy changed",
      );
      await client.call("SetSceneItemTransform", {
        sceneName: "INTRO",
        sceneItemId,
        sceneItemTransform: { positionX: 5, positionY: 5 },
      });
      await saveAndApply();
      await waitFor(
        async () => (await transformOf("INTRO", sceneItemId)).positionX === 701,
        "the position back in OBS",
      );
      const transform = await transformOf("INTRO", sceneItemId);
      assert.deepEqual(
        [transform.positionY, transform.boundsWidth, transform.boundsHeight],
        [120, 333, 777],
      );
      assert.deepEqual(
        [
          storedOverlay().customX,
          storedOverlay().customY,
          storedOverlay().width,
          storedOverlay().height,
        ],
        [701, 120, 333, 777],
      );
    });

    it("shows the not-found text for a scene without the item, then clears it", async () => {
      await setProgram("STANDBY");
      await openDialog();
      // A status shown by the case before empties whatever text is up when its
      // own timer fires: start once it has.
      await until(
        "return !document.querySelector('[data-overlay-status]')?.textContent",
        "the earlier status text cleared",
      );
      const fields = await fieldValues();
      // Each status text the dialog shows, timed on the page's own clock.
      await exec(`
        const shown = (window.__e2eStatusShown = []);
        const look = () => {
          const text = document.querySelector("[data-overlay-status]")?.textContent ?? null;
          if (shown.at(-1)?.text !== text) shown.push({ text, at: performance.now() });
        };
        look();
        window.__e2eStatusObserver = new MutationObserver(look);
        window.__e2eStatusObserver.observe(document.body, { subtree: true, childList: true, characterData: true });`);
      await click(session, "[data-overlay-fetch-common]");
      const text = "「STANDBY」内にチャットソースが見つかりません";
      const shown = await until(
        `const shown = window.__e2eStatusShown;
         const from = shown.findIndex((s) => s.text === arguments[0]);
         return from >= 0 && shown.length > from + 1 && shown.slice(from);`,
        "the not-found text shown, then cleared",
        [text],
      );
      await exec("window.__e2eStatusObserver.disconnect()");
      assert.equal(shown[1].text, null, `then shown: ${JSON.stringify(shown)}`);
      const shownFor = shown[1].at - shown[0].at;
      assert.ok(shownFor >= 1500, `shown for only ${Math.round(shownFor)} ms`);
      assert.deepEqual(await fieldValues(), fields);
      await click(session, "[data-overlay-close]");
    });

    it("runs a scene change during SAVE & APPLY after it: one input, one item per scene, the saved settings stored", async () => {
      await configure({
        enabled: true,
        allowedScenes: ["PAUSE", "INTRO", "OUTRO"],
      });
      await setProgram("PAUSE");
      await itemIn("PAUSE", (i) => i.sceneItemEnabled);
      await openDialog();
      await typeInto("width", "350");
      await click(session, "[data-overlay-save]");
      await setProgram("OUTRO");
      await itemIn("OUTRO", (i) => i.sceneItemEnabled);
      await setProgram("INTRO");
      // INTRO's synchronisation done: its item shown, with no second input made on the way.
      await itemIn("INTRO", (i) => i.sceneItemEnabled);
      assert.equal((await overlayInputs()).length, 1);
      for (const sceneName of ["PAUSE", "INTRO", "OUTRO"])
        assert.ok((await overlayItems(sceneName)).length <= 1, sceneName);
      assert.equal(storedOverlay().width, 350);
      await assertNoPageFailures();
    });

    it("on stream-cleanup stores the overlay off and removes its input", async () => {
      assert.equal(storedOverlay().enabled, true);
      await exec("window.dispatchEvent(new Event('stream-cleanup'))");
      await waitFor(
        async () => (await overlayInputs()).length === 0,
        "the input removed",
      );
      await waitFor(
        () => storedOverlay().enabled === false,
        "enabled false in the store file",
      );
      for (const sceneName of [
        "PAUSE",
        "INTRO",
        "OUTRO",
        "main",
        "Main",
        "MAIN_YOUTUBE",
      ])
        assert.deepEqual(await overlayItems(sceneName), [], sceneName);
      await until(
        "return document.querySelector('[data-overlay-toggle]').textContent.includes('OFF')",
        "the button OFF",
      );
    });

    it("ON without a template opens the settings dialog and leaves the overlay off", async () => {
      await configure({ templatePath: "" });
      await toggle();
      await until(
        "return document.querySelector('[data-overlay-dialog]') !== null",
        "the dialog",
      );
      assert.equal(storedOverlay().enabled, false);
      assert.deepEqual(await overlayInputs(), []);
      await click(session, "[data-overlay-close]");
    });

    it("takes a chosen template's #chat-wrapper width, an unclosed rule and a huge file included", async () => {
      for (const [path, width] of [
        [templates.relay, "360"],
        [templates.unclosed, "250"],
        [templates.huge, "250"],
      ]) {
        await openDialog();
        await answerNextFileDialog(path);
        await click(session, "[data-overlay-browse]");
        await until(
          "return document.querySelector('[data-overlay-template]').textContent === arguments[0]",
          path,
          [path],
        );
        assert.equal((await fieldValues()).width, width);
        await saveAndApply();
      }
      await assertNoPageFailures();
    });

    it("leaves OBS alone for a template that is missing, unreadable, binary or huge", async () => {
      await setProgram("main");
      for (const templatePath of [
        templates.missing,
        templates.folder,
        templates.binary,
        templates.huge,
      ]) {
        await configure({ templatePath });
        await toggle();
        await waitFor(
          async () =>
            (await loggedErrors(session)).some(
              (e) =>
                e.includes("Failed to inject chat to OBS:") &&
                e.includes("Failed to read template file: "),
            ),
          `the refusal of ${templatePath}`,
        );
        assert.deepEqual(await overlayInputs(), []);
        await assertNoPageFailures();
      }
    });

    it("writes the Twitch overlay with an address ending in v=, and the page shows the relay's chat in order", async () => {
      const irc = await FakeIrc.start();
      let engine;
      const relay = new WebSocket("ws://127.0.0.1:4456/");
      const frames = [];
      relay.on("message", (data) => frames.push(JSON.parse(String(data))));
      try {
        await once(relay, "open");
        await configure({ enabled: true, allowedScenes: ["MAIN"] }, "twitch");
        await setProgram("main");

        await itemIn("main", (i) => i.sceneItemEnabled);
        const { inputSettings } = await client.call("GetInputSettings", {
          inputName: INPUT,
        });
        assert.match(
          readFileSync(inputSettings.local_file, "utf8"),
          /content="https:\/\/www\.youtube\.com\/live_chat\?is_popout=1&v="/,
        );

        await invoke(session, "start_twitch_monitor", {
          channelName: "e2echan",
        });
        await irc.joined("e2echan");
        engine = await openInWebEngine(`file://${inputSettings.local_file}`);
        const viewer = engine.session;
        await waitFor(
          () => viewer.execute("return window.__relayOpen === true"),
          "the overlay page on the relay",
        );
        const lines = [
          { id: "m1", name: "Alice", color: "#FF4500", text: "hello overlay" },
          { id: "m2", name: "Bob", emotes: "25:0-4", text: "Kappa nice" },
          {
            id: "m3",
            name: "Carol",
            emotes: "25:6-10/1902:12-16",
            text: "look: Kappa Keepo <b>",
          },
        ];
        irc.send(
          lines.map((line) => privmsg({ color: "", emotes: "", ...line })),
        );
        const rows = await waitFor(async () => {
          const found = await viewer.execute(
            "return [...document.querySelectorAll('.row')].map((r) => ({ author: r.dataset.author, html: r.innerHTML, images: [...r.querySelectorAll('img.twitch-emote')].map((i) => i.getAttribute('src')) }))",
          );
          return found.length >= 3 && found;
        }, "three rows on the overlay page");
        await waitFor(() => frames.length >= 3, "the relay's own frames");
        assert.deepEqual(
          rows.map((r) => r.author),
          ["Alice", "Bob", "Carol"],
        );
        assert.deepEqual(
          rows.map((r) => r.html),
          frames.slice(0, 3).map((f) => f.message),
        );
        assert.deepEqual(rows[2].images, [
          "https://static-cdn.jtvnw.net/emoticons/v2/25/default/dark/1.0",
          "https://static-cdn.jtvnw.net/emoticons/v2/1902/default/dark/1.0",
        ]);
        assert.match(rows[2].html, /&lt;b&gt;$/);
      } finally {
        relay.terminate();
        await engine?.close();
        await invoke(session, "stop_twitch_monitor", {});
        await irc.stop();
      }
    });
  });

  describe("the chat overlay against an OBS that refuses or goes away", () => {
    let fake;
    before(async () => {
      fake = await startOverlayObs("MAIN");
      await pointAtObs(session, fake.peer);
    });
    after(() => fake?.peer.stop());

    // One synchronisation after another, each with one request refused.
    it("refusing each request in turn reaches no handler's top and leaves at most one input", async () => {
      await configure({ enabled: true, allowedScenes: ["MAIN"] });
      for (const request of OVERLAY_REQUESTS) {
        const answer = fake.peer.answers[request];
        delete fake.peer.answers[request];
        const from = fake.peer.requests.length;
        await openDialog();
        await saveAndApply();
        await waitFor(
          () =>
            fake.peer.requests.slice(from).includes(request) ||
            fake.peer.requests.slice(from).includes("SetSceneItemTransform"),
          `a synchronisation without ${request}`,
        );
        await new Promise((r) => setTimeout(r, SYNC_TAIL_MS));
        fake.peer.answers[request] = answer;
        assert.ok(fake.model.inputs.size <= 1);
        await assertNoPageFailures();
      }
    });

    it("a connection lost in the middle of a synchronisation reaches no handler's top", async () => {
      const answer = fake.peer.answers.GetSceneItemList;
      fake.peer.answers.GetSceneItemList = (data) => {
        setTimeout(() => fake.peer.dropClients(), 0);
        return answer(data);
      };
      await openDialog();
      await saveAndApply();
      await until(
        "return document.getElementById('obs-sync-state')?.textContent.trim() !== 'SYNCED'",
        "the link to notice",
      );
      fake.peer.answers.GetSceneItemList = answer;
      await new Promise((r) => setTimeout(r, SYNC_TAIL_MS));
      assert.ok(fake.model.inputs.size <= 1);
      await assertNoPageFailures();
    });
  });
});
