// The go-live flow's texts, its dialogs and stored profiles, for the tests
// that stream through the app's STREAM START.
import { ok } from "../obs/page.mjs";

export const PROFILES = "profiles.json";

export const STARTED_YOUTUBE = [
  "OBSからYouTubeへのデータ送信を開始しました。",
  "※まだ視聴者には公開されていません。YouTube Studioの画面右上にある「ライブ配信を開始」ボタンを押して、実際の配信をスタートしてください。",
];
export const STOPPED_YOUTUBE = [
  "OBSからの配信データ送信は停止しました。",
  "※YouTube Studio上で「配信終了」を押すまで、実際のライブ枠は終了しません。忘れずにブラウザから枠を閉じてください。",
];
export const DELETE_BOX = "使用済みのこの配信枠プロファイルを削除する";

// Stores the profiles as an earlier run would have: records in profiles.json,
// each stream key in its credential entry.
export async function storeProfiles(session, profiles) {
  await ok(session, "shell:store|load", { path: PROFILES });
  const records = profiles.map(({ streamKey: _key, ...record }) => record);
  await ok(session, "shell:store|set", { path: PROFILES, key: "profiles", value: records });
  await ok(session, "shell:store|save", { path: PROFILES });
  for (const { id, streamKey } of profiles) await ok(session, "shell:credentials|set", { name: `streamKey:${id}`, value: streamKey });
}

// The paragraphs and tick box of a dialog, or null while it is closed.
export function dialog(session, id) {
  return session.execute(
    `const box = document.getElementById(arguments[0]);
     if (!box) return null;
     const tick = box.querySelector("input[type=checkbox]");
     return {
       lines: [...box.querySelectorAll("p")].map((p) => p.textContent.trim()),
       box: tick ? { label: tick.parentElement.textContent.trim(), checked: tick.checked } : null,
     };`,
    [id],
  );
}

// Where a dialog lies over the MIXER tab: its box and the mixer area's (left,
// top, right, bottom), whether a click at the MIC strip's centre lands on the
// dialog, and how the backdrop dims and blurs.
export function dialogOverMixer(session, id) {
  return session.execute(
    `const dialog = document.getElementById(arguments[0]);
     const mixer = document.querySelector("[data-mixer-strips]").parentElement;
     const box = (el) => { const r = el.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom].map(Math.round); };
     const mic = document.querySelector("[data-strip=mic]").getBoundingClientRect();
     const hit = document.elementFromPoint(mic.left + mic.width / 2, mic.top + mic.height / 2);
     const style = getComputedStyle(dialog);
     return {
       dialog: box(dialog),
       mixer: box(mixer),
       micClickLandsOnDialog: dialog.contains(hit),
       backdropFilter: style.backdropFilter || style.webkitBackdropFilter,
       background: style.backgroundColor,
     };`,
    [id],
  );
}

// Every element on screen that shows one of the texts as its own, with its
// horizontal centre and its top measured from the mixer area's top centre.
export function noticesShown(session, texts) {
  return session.execute(
    `const [texts] = arguments;
     const mixer = document.querySelector("[data-mixer-strips]").parentElement.getBoundingClientRect();
     const own = (el) => [...el.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent).join("").trim();
     return [...document.body.querySelectorAll("*")]
       .filter((el) => texts.includes(own(el)) && el.getClientRects().length > 0)
       .map((el) => {
         const r = el.getBoundingClientRect();
         return { text: own(el), fromCentre: Math.round(r.left + r.width / 2 - (mixer.left + mixer.width / 2)), fromTop: Math.round(r.top - mixer.top) };
       });`,
    [texts],
  );
}
