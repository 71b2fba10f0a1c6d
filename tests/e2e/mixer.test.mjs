// The MIXER tab against a real OBS Studio with three audio inputs: the
// microphone and a desk source (each a sine from PulseAudio) and a looping
// media file. Volumes and mutes are read back from OBS itself.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { EventSubscription } from "./obs/client.mjs";
import { DESK_INPUT, MEDIA_INPUT, MIC_INPUT, connectObs, startObs } from "./obs/index.mjs";
import { obsRequestsSent, recordObsRequests } from "./obs/requests.mjs";
import { click, linkView, pointAtObs, reloadPage, setObsPassword, waitFor, waitForPage, writeSettings } from "./obs/page.mjs";
import { WebDriverSession } from "./webdriver.mjs";

const { TANDREL_APP, WEBDRIVER_URL, E2E_ARTIFACTS, E2E_SANDBOX } = process.env;
const settingsFile = join(E2E_SANDBOX, "data", "com.pelmo.tandrel", "settings.json");

// What each strip shows: source, label, muted, bars in percent, preset lit.
const STRIPS_VIEW = `
  // A bar's level: its fill's height in its box.
  const bar = (box) => (box.firstElementChild.getBoundingClientRect().height / box.clientHeight) * 100;
  return Object.fromEntries([...document.querySelectorAll("[data-strip]")].map((strip) => {
    const source = strip.querySelector("[data-strip-source]");
    return [strip.dataset.strip, {
      source: source.tagName === "SELECT" ? source.value : source.textContent,
      label: strip.querySelector("[data-strip-label]").textContent,
      disabled: strip.dataset.disabled === "true",
      muted: strip.dataset.muted === "true",
      left: bar(strip.querySelector("[data-meter=left]")),
      right: bar(strip.querySelector("[data-meter=right]")),
      preset: strip.querySelector("[data-strip-preset]").className.includes("bg-indigo"),
    }];
  }));`;

describe("the mixer against OBS Studio", () => {
  let obs;
  let client;
  let session;
  const strips = () => session.execute(STRIPS_VIEW);
  const volumeOf = async (inputName) => (await client.call("GetInputVolume", { inputName })).inputVolumeMul;
  const mutedIn = async (inputName) => (await client.call("GetInputMute", { inputName })).inputMuted;
  const near = (a, b, tolerance = 0.011) => Math.abs(a - b) <= tolerance;
  const element = (css) => session.command("POST", "/element", { using: "css selector", value: css });
  const pointer = (...actions) =>
    session.command("POST", "/actions", { actions: [{ type: "pointer", id: "mouse", actions }] });

  // Drags a strip's fader from the middle of its track to three quarters of its height.
  async function dragFaderUp(strip) {
    const fader = await element(`[data-strip=${strip}] [data-strip-fader]`);
    const { height } = await session.execute(
      "return document.querySelector(arguments[0]).getBoundingClientRect().toJSON()",
      [`[data-strip=${strip}] [data-strip-fader] > div`],
    );
    await pointer(
      { type: "pointerMove", duration: 0, origin: fader, x: 0, y: 0 },
      { type: "pointerDown", button: 0 },
      { type: "pointerMove", duration: 100, origin: fader, x: 0, y: Math.round(-height / 4) },
      { type: "pointerUp", button: 0 },
    );
    await session.command("DELETE", "/actions");
  }
  const button = (strip, text) =>
    session.execute(
      `[...document.querySelectorAll("[data-strip=" + arguments[0] + "] button")].find((b) => b.textContent.trim() === arguments[1]).click()`,
      [strip, text],
    );

  before(async () => {
    obs = await startObs({ password: "e2e-Mixer-1" });
    client = await connectObs(obs.port, obs.password, EventSubscription.All | EventSubscription.InputVolumeMeters);
    session = await WebDriverSession.start(WEBDRIVER_URL, TANDREL_APP);
    await waitForPage(session);
    await writeSettings(session, { mixerPresets: undefined });
    await pointAtObs(session, obs);
    await reloadPage(session);
    await waitFor(async () => (await linkView(session)).synced, "SYNCED");
  });

  after(async () => {
    if (session) {
      await writeSettings(session, {
        obsIp: undefined,
        obsPort: undefined,
        obsAutoConnect: false,
        mixerPresets: undefined,
      }).catch(() => {});
      await setObsPassword(session, "").catch(() => {});
      await session.close().catch(() => {});
    }
    await client?.disconnect().catch(() => {});
    await obs?.stop();
  });

  it("fills MIC and the slots from the inputs OBS reports and pushes the strips' levels", async () => {
    const view = await waitFor(async () => {
      const now = await strips();
      return now.mic.source === MIC_INPUT && now.slot2.source === MEDIA_INPUT && now;
    }, "the inputs assigned");
    assert.deepEqual(
      ["mic", "slot1", "slot2", "slot3", "slot4", "bgm"].map((id) => [view[id].source, view[id].label, view[id].disabled]),
      [
        [MIC_INPUT, "80%", false],
        [DESK_INPUT, "70%", false],
        [MEDIA_INPUT, "90%", false],
        ["", "OFF", true],
        ["", "OFF", true],
        ["INTERNAL_BGM", "60%", false],
      ],
      JSON.stringify(view),
    );
    await waitFor(async () => near(await volumeOf(MIC_INPUT), 0.8), "Mic/Aux at 0.8 in OBS");
    assert.ok(near(await volumeOf(DESK_INPUT), 0.7));
    assert.ok(near(await volumeOf(MEDIA_INPUT), 0.9));
  });

  it("gives enabled and disabled strips fader tracks of one height, so no strip jumps when an input comes or goes", async () => {
    const tracks = await session.execute(`return [...document.querySelectorAll("[data-strip]")].map((strip) => {
      const track = strip.querySelector("[data-strip-fader] > div").getBoundingClientRect();
      return [strip.dataset.strip, strip.dataset.disabled === "true", Math.round(track.top), Math.round(track.height)];
    })`);
    assert.ok(tracks.some(([, disabled]) => disabled) && tracks.some(([, disabled]) => !disabled), JSON.stringify(tracks));
    const [, , top, height] = tracks[0];
    assert.ok(height >= 150, JSON.stringify(tracks));
    assert.deepEqual(
      tracks.map(([id, , t, h]) => [id, t, h]),
      tracks.map(([id]) => [id, top, height]),
    );
    mkdirSync(E2E_ARTIFACTS, { recursive: true });
    writeFileSync(join(E2E_ARTIFACTS, "mixer-strips.png"), await session.screenshot());
  });

  it("sets the input's volume in OBS when a fader is dragged and let go", async () => {
    await dragFaderUp("slot1");
    const label = parseFloat((await strips()).slot1.label);
    assert.ok(label > 65 && label < 85, `the fader shows ${label} %`);
    await waitFor(async () => near(await volumeOf(DESK_INPUT), label / 100), `Desk Audio at ${label / 100} in OBS`);
  });

  it("follows volume and mute changes made in OBS", async () => {
    await client.call("SetInputVolume", { inputName: MIC_INPUT, inputVolumeMul: 0.3 });
    await client.call("SetInputMute", { inputName: MIC_INPUT, inputMuted: true });
    await waitFor(async () => {
      const { mic } = await strips();
      return mic.label === "30%" && mic.muted;
    }, "MIC at 30 % and muted");
    await client.call("SetInputMute", { inputName: MIC_INPUT, inputMuted: false });
    await waitFor(async () => !(await strips()).mic.muted, "MIC unmuted");
  });

  it("moves the meters with the inputs' real levels, scaled by the faders", async () => {
    const metered = [
      ["mic", MIC_INPUT],
      ["slot1", DESK_INPUT],
      ["slot2", MEDIA_INPUT],
    ];
    const peakOf = (inputs, name) => inputs.find((i) => i.inputName === name)?.inputLevelsMul[0]?.[1] ?? 0;
    // A loaded machine lets a sine skip a period now and then (and the microphone
    // just came back from mute): the levels are those of an event where all three sound.
    let last;
    const inputs = await new Promise((resolve, reject) => {
      const giveUp = setTimeout(() => {
        client.off("InputVolumeMeters", listener);
        reject(new Error(`no meter event with all three inputs sounding within 10 s: ${JSON.stringify(last)}`));
      }, 10_000);
      const listener = (data) => {
        last = data.inputs;
        if (!metered.every(([, name]) => peakOf(data.inputs, name) > 0)) return;
        clearTimeout(giveUp);
        client.off("InputVolumeMeters", listener);
        resolve(data.inputs);
      };
      client.on("InputVolumeMeters", listener);
    });
    const view = await strips();
    for (const [id, name] of metered) {
      const peak = peakOf(inputs, name);
      const expected = Math.min(100, peak ** 0.4 * 100) * (parseFloat(view[id].label) / 100);
      assert.ok(expected > 5, `${name} carries a level (${expected})`);
      // Levels of a steady sine barely change between events.
      await waitFor(async () => {
        const bar = (await strips())[id].left;
        return Math.abs(bar - expected) < 4;
      }, `${id}'s bar near ${expected.toFixed(1)} %`);
    }
    const silent = await strips();
    assert.deepEqual([silent.slot3.left, silent.bgm.left], [0, 0]);
    mkdirSync(E2E_ARTIFACTS, { recursive: true });
    writeFileSync(join(E2E_ARTIFACTS, "mixer-connected.png"), await session.screenshot());
  });

  it("applies a preset saved for PAUSE when OBS switches to PAUSE, only its enabled entries", async () => {
    await client.call("SetCurrentProgramScene", { sceneName: "PAUSE" });
    await waitFor(async () => (await linkView(session)).activeTiles.includes("PAUSE"), "the PAUSE tile lit");
    await button("mic", "Q");
    await button("slot1", "L");
    await waitFor(async () => near(await volumeOf(DESK_INPUT), 0.6), "Desk Audio at 0.6");
    // Right click on the strips, save, and leave the media strip out of the preset.
    await session.execute(`const strips = document.querySelector("[data-mixer-strips]");
      const box = strips.getBoundingClientRect();
      strips.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: box.x + 20, clientY: box.y + 20 }));`);
    await waitFor(() => session.execute("return !!document.querySelector('[data-preset-menu]')"), "the preset menu");
    assert.match(await session.execute("return document.querySelector('[data-preset-menu]').textContent"), /^PAUSE PRESET/);
    await click(session, "[data-preset-save]");
    await waitFor(async () => (await strips()).slot2.preset, "the preset buttons lit");
    await click(session, "[data-strip=slot2] [data-strip-preset]");
    let stored;
    await waitFor(() => {
      stored = JSON.parse(readFileSync(settingsFile, "utf8")).mixerPresets?.pause;
      return stored?.slot2?.enabled === false && near(stored.mic.volume, 20, 0.01);
    }, "the PAUSE preset stored without the media strip").catch((error) => {
      throw new Error(`${error.message}: ${JSON.stringify(stored)}`);
    });
    await session.waitUntil("return !!document.querySelector('[data-scene-tile=PAUSE] [aria-label=preset]')", "the PAUSE tile's preset badge");

    // The page pushes its strips to OBS at the scene change; OBS's own values
    // are set once it has answered that push, or the push would undo them.
    await recordObsRequests(session);
    await client.call("SetCurrentProgramScene", { sceneName: "STANDBY" });
    await waitFor(async () => {
      const answered = (await obsRequestsSent(session)).filter((request) => request.answered);
      return [MIC_INPUT, DESK_INPUT, MEDIA_INPUT].every((name) =>
        ["SetInputVolume", "SetInputMute"].every((type) =>
          answered.some((request) => request.type === type && request.data.inputName === name),
        ),
      );
    }, "OBS's answers to the page's push of its strips");
    await waitFor(async () => (await linkView(session)).activeTiles.includes("STANDBY"), "the STANDBY tile lit");
    for (const name of [MIC_INPUT, DESK_INPUT, MEDIA_INPUT]) {
      await client.call("SetInputVolume", { inputName: name, inputVolumeMul: 1 });
      await client.call("SetInputMute", { inputName: name, inputMuted: true });
    }
    await waitFor(async () => {
      const view = await strips();
      return ["mic", "slot1", "slot2"].every((id) => view[id].label === "100%" && view[id].muted);
    }, "the strips following OBS");
    await client.call("SetCurrentProgramScene", { sceneName: "PAUSE" });
    await waitFor(async () => near(await volumeOf(MIC_INPUT), 0.2), "Mic/Aux back at the preset's 0.2");
    await waitFor(async () => near(await volumeOf(DESK_INPUT), 0.6), "Desk Audio back at the preset's 0.6");
    // Each input's mute goes to OBS after its volume.
    await waitFor(async () => !(await mutedIn(MIC_INPUT)) && !(await mutedIn(DESK_INPUT)), "Mic/Aux and Desk Audio unmuted");
    // The media strip's entry is off: OBS keeps what it had.
    assert.equal(await volumeOf(MEDIA_INPUT), 1);
    assert.equal(await mutedIn(MEDIA_INPUT), true);
    await client.call("SetInputMute", { inputName: MEDIA_INPUT, inputMuted: false });
  });

  it("keeps the music strip and the PLAYER tab's master section together, the engine told once", async () => {
    // Records the music events and the master commands the page sends to the engine;
    // the master section hears an event before this recorder does.
    await session.execute(`
      window.__music = [];
      for (const name of ["bgm-volume-change", "bgm-mute-change"])
        window.addEventListener(name, (e) => window.__music.push([name, e.detail.source, e.detail.volume ?? e.detail.isMuted]));
      const post = window.postMessage.bind(window);
      window.postMessage = (message, origin) => {
        if (message?.__tandrel === "call" && String(message.cmd).startsWith("set_master"))
          window.__music.push([message.cmd, "engine", Object.values(message.args)[0]]);
        post(message, origin);
      };`);
    const recorded = () => session.execute("const seen = window.__music; window.__music = []; return seen;");
    const master = () =>
      session.execute("const m = document.querySelector('[data-master]').dataset; return [Number(m.masterLevel), m.masterMuted === 'true']");

    // A press and release at one point of the music strip's fader.
    const fader = await element("[data-strip=bgm] [data-strip-fader]");
    await pointer(
      { type: "pointerMove", duration: 0, origin: fader, x: 0, y: 0 },
      { type: "pointerDown", button: 0 },
      { type: "pointerUp", button: 0 },
    );
    await session.command("DELETE", "/actions");
    const label = parseFloat((await strips()).bgm.label);
    const [level] = await waitFor(async () => {
      const now = await master();
      return Math.round(now[0]) === label && now;
    }, `the master section at the strip's ${label} %`);
    assert.deepEqual(await recorded(), [
      ["set_master_volume", "engine", level],
      ["bgm-volume-change", "mixer", level],
    ]);

    // A drag: each level the strip announces reaches the engine once, the last one the master's.
    await dragFaderUp("bgm");
    const dragged = parseFloat((await strips()).bgm.label);
    const [end] = await waitFor(async () => {
      const now = await master();
      return Math.round(now[0]) === dragged && now;
    }, `the master section at the dragged ${dragged} %`);
    const seen = await recorded();
    const told = seen.filter(([name]) => name === "bgm-volume-change").map(([, , volume]) => volume);
    assert.ok(told.length >= 2 && told.at(-1) === end, JSON.stringify(seen));
    assert.deepEqual(
      seen,
      told.flatMap((volume) => [
        ["set_master_volume", "engine", volume],
        ["bgm-volume-change", "mixer", volume],
      ]),
    );

    // MUTE on the strip shows on the master section, and MUTE there on the strip.
    await button("bgm", "MUTE");
    await waitFor(async () => (await master())[1], "the master section muted");
    await session.execute("document.querySelector('[data-master-mute]').click()");
    await waitFor(async () => !(await strips()).bgm.muted, "the music strip unmuted");
    assert.deepEqual(await recorded(), [
      ["set_master_mute", "engine", true],
      ["bgm-mute-change", "mixer", true],
      ["set_master_mute", "engine", false],
      ["bgm-mute-change", "player", false],
    ]);
  });
});
