// Music browser benchmark: a folder of 500 tagged MP3 files (made here), the
// time from selecting it to all 500 cards rendered, and the longest gap
// between animation frames meanwhile. Then the parts: the folder listing and
// the 500 tag reads alone. Median of several runs after a warm-up.
// Usage: node browse.mjs APP WEBDRIVER_URL
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { WebDriverSession } from "../../tests/e2e/webdriver.mjs";

const [app, driver] = process.argv.slice(2);
const FILES = 500;
const RUNS = 5;
const root = join(process.env.HOME, "bench-music");
const folder = join(root, "bench500");
const dataFolder = join(process.env.XDG_DATA_HOME, "com.pelmo.tandrel");

// An ID3v2.3 text frame.
function textFrame(id, text) {
  const body = Buffer.concat([Buffer.from([1]), Buffer.from("\ufeff" + text, "utf16le")]);
  const header = Buffer.alloc(10);
  header.write(id, 0, "latin1");
  header.writeUInt32BE(body.length, 4);
  return Buffer.concat([header, body]);
}

// An ID3v2.3 tag with a title and an artist, padded as tag writers do.
function id3v2(title, artist) {
  const frames = Buffer.concat([textFrame("TIT2", title), textFrame("TPE1", artist), Buffer.alloc(1024)]);
  const size = frames.length;
  const header = Buffer.from([0x49, 0x44, 0x33, 3, 0, 0, (size >> 21) & 0x7f, (size >> 14) & 0x7f, (size >> 7) & 0x7f, size & 0x7f]);
  return Buffer.concat([header, frames]);
}

function makeFolder() {
  rmSync(root, { recursive: true, force: true });
  mkdirSync(join(root, "aaa-empty"), { recursive: true });
  mkdirSync(folder, { recursive: true });
  const plain = join(root, "plain.mp3");
  // 30 s of a tone, 128 kbit/s, without a tag: each file gets its own.
  execFileSync("ffmpeg", ["-loglevel", "error", "-f", "lavfi", "-i", "sine=duration=30", "-b:a", "128k", "-id3v2_version", "0", "-write_xing", "0", plain]);
  const audio = readFileSync(plain);
  rmSync(plain);
  for (let i = 0; i < FILES; i++) {
    const n = String(i).padStart(3, "0");
    writeFileSync(join(folder, `track ${n}.mp3`), Buffer.concat([id3v2(`Bench Title ${n}`, `Bench Artist ${n % 17}`), audio]));
  }
  mkdirSync(dataFolder, { recursive: true });
  writeFileSync(join(dataFolder, "settings.json"), JSON.stringify({ obsAutoConnect: false, bgmRootPath: root }));
}

async function waitFor(session, script, what) {
  for (let i = 0; i < 300; i++) {
    if (await session.execute(script)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}`);
}

// In the page: select the empty folder, then the bench folder; watch the
// frames until every card is there, and note when the DOM held them all.
const SELECT_AND_WATCH = `
  const [files, done] = arguments;
  const button = (name) => document.querySelector('[data-folder="' + name + '"]');
  const cards = () => document.querySelectorAll("[data-track]").length;
  button("aaa-empty").click();
  setTimeout(() => {
    let last = performance.now(), longest = 0, domMs = 0;
    const start = performance.now();
    const observer = new MutationObserver(() => {
      if (cards() !== files) return;
      domMs = performance.now() - start;
      observer.disconnect();
    });
    observer.observe(document.querySelector("[data-track-list]"), { childList: true });
    const frame = (now) => {
      longest = Math.max(longest, now - last);
      last = now;
      if (cards() === files) done({ ms: performance.now() - start, longestGapMs: longest, domMs });
      else requestAnimationFrame(frame);
    };
    button("bench500").click();
    requestAnimationFrame(frame);
  }, 500);`;

// In the page: the floor, the gap between frames when each frame changes one
// small element's style (what any repaint of this window costs here).
const REPAINT_FLOOR = `
  const done = arguments[0];
  const element = document.getElementById("status-bgm-title");
  const gaps = [];
  let last = performance.now();
  const frame = (now) => {
    gaps.push(now - last);
    last = now;
    element.style.opacity = gaps.length % 2 ? "0.9" : "";
    if (gaps.length < 21) requestAnimationFrame(frame);
    else done(gaps.slice(1).sort((a, b) => a - b)[10]);
  };
  requestAnimationFrame(frame);`;

// In the page: the listing and the tag reads alone, through the same calls.
const PARTS = `
  const [folder, done] = arguments;
  const core = window.__TANDREL__.core;
  (async () => {
    let t = performance.now();
    const entries = await core.invoke("shell:fs|read_dir", { path: folder });
    const listMs = performance.now() - t;
    t = performance.now();
    await Promise.all(entries.map((e) => core.invoke("read_audio_metadata", { path: folder + "/" + e.name })));
    const tagsMs = performance.now() - t;
    t = performance.now();
    for (const e of entries.slice(0, 50)) await core.invoke("read_audio_metadata", { path: folder + "/" + e.name });
    const oneTagMs = (performance.now() - t) / 50;
    done({ listMs, tagsMs, oneTagMs });
  })().catch((e) => done({ error: String(e) }));`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

makeFolder();
const session = await WebDriverSession.start(driver, app);
try {
  await waitFor(session, "return document.querySelector('[data-tab=player]') !== null", "the shell");
  await session.execute("document.querySelector('[data-tab=player]').click()");
  await waitFor(session, "return document.querySelector('[data-folder=bench500]') !== null", "the folders");
  const runs = [];
  for (let i = 0; i <= RUNS; i++) {
    const run = await session.executeAsync(SELECT_AND_WATCH, [FILES]);
    if (i > 0) runs.push(run);
  }
  const floorMs = await session.executeAsync(REPAINT_FLOOR);
  const parts = [];
  for (let i = 0; i < 3; i++) parts.push(await session.executeAsync(PARTS, [folder]));
  if (parts.some((p) => p.error)) throw new Error(parts.find((p) => p.error).error);
  const at = (list, key) => median(list.map((r) => r[key]));
  const gap = at(runs, "longestGapMs");
  console.log(`Music browser: ${FILES} tagged MP3 files, median of ${RUNS} runs after a warm-up`);
  console.log(`  selecting the folder to all cards rendered: ${at(runs, "ms").toFixed(0)} ms (goal <= 1000)`);
  console.log(`  longest gap between animation frames meanwhile: ${gap.toFixed(0)} ms (goal <= 100)`);
  console.log(`    floor: a frame that restyles one small element takes ${floorMs.toFixed(0)} ms here; ratio ${(gap / floorMs).toFixed(2)}`);
  console.log(`  where the time goes: all cards in the DOM after ${at(runs, "domMs").toFixed(0)} ms, then style, layout and paint;`);
  console.log(`    folder listing ${at(parts, "listMs").toFixed(1)} ms, ${FILES} tag reads at once ${at(parts, "tagsMs").toFixed(0)} ms, one tag read alone ${at(parts, "oneTagMs").toFixed(2)} ms (round trip)`);
} finally {
  await session.close().catch(() => {});
  rmSync(root, { recursive: true, force: true });
}
