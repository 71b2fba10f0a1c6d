// Page-side checks of the CHAT tab, run through WebDriver.
import { click, invoke, waitFor } from "../obs/page.mjs";

export const EMOTE_PREFIX = "https://static-cdn.jtvnw.net/emoticons/v2/";

// Page script: the document of the chat list's frame as \`chatDoc\` (the
// page's own while no list is shown).
export const CHAT_DOC = `const chatDoc = document.querySelector("[data-chat-frame]")?.contentDocument ?? document;`;

// From now on every chat row that enters the CHAT tab is counted, its body
// text kept, and looked through: no event-handler attribute anywhere in it,
// and nothing inside a message body but Twitch emote images.
export function watchChatRows(session) {
  return session.execute(
    `const emote = arguments[0];
     const watch = (window.__e2eWatch = { rows: 0, literal: 0, bad: [], platforms: {}, bodies: [] });
     const inspect = (row) => {
       watch.rows++;
       watch.bodies.push(row.querySelector(".chat-message-content")?.textContent ?? "");
       watch.platforms[row.dataset.chatRow] = (watch.platforms[row.dataset.chatRow] ?? 0) + 1;
       if (row.textContent.includes("<script>")) watch.literal++;
       for (const el of [row, ...row.querySelectorAll("*")]) {
         for (const a of el.attributes) if (/^on/i.test(a.name)) watch.bad.push(el.tagName + " " + a.name);
         const body = el.closest(".chat-message-content");
         const isEmote = el.tagName === "IMG" && el.className === "twitch-emote" && el.getAttribute("src").startsWith(emote);
         if (body && body !== el && !isEmote) watch.bad.push(el.outerHTML.slice(0, 160));
       }
     };
     // The rows live in the list's frame, which comes and goes with the list.
     const observer = new MutationObserver((records) => {
       for (const record of records)
         for (const node of record.addedNodes) {
           if (node.nodeType !== 1) continue;
           if (node.matches("[data-chat-row]")) inspect(node);
           else node.querySelectorAll("[data-chat-row]").forEach(inspect);
           const frames = node.matches("[data-chat-frame]") ? [node] : node.querySelectorAll("[data-chat-frame]");
           frames.forEach(follow);
         }
     });
     const follow = (frame) => {
       const body = frame.contentDocument.body;
       body.querySelectorAll("[data-chat-row]").forEach(inspect);
       observer.observe(body, { childList: true, subtree: true });
     };
     const panel = document.querySelector('[data-panel="chat"]');
     observer.observe(panel, { childList: true, subtree: true });
     panel.querySelectorAll("[data-chat-frame]").forEach(follow);
     performance.setResourceTimingBufferSize(1000000);
     return true;`,
    [EMOTE_PREFIX],
  );
}

export const chatWatch = (session) => session.execute("return window.__e2eWatch");

// The body text of every row the watch saw enter, in the order they came.
export const recordedBodies = (session) => session.execute("return window.__e2eWatch.bodies");

// The body texts of the rows the list shows now, top to bottom.
export const shownBodies = (session) =>
  session.execute(
    `${CHAT_DOC} return [...chatDoc.querySelectorAll("[data-chat-row] .chat-message-content")].map((body) => body.textContent)`,
  );

// Whether the list's last row is wholly in the view of its frame.
export const lastRowInView = (session) =>
  session.execute(
    `${CHAT_DOC}
     const rows = chatDoc.querySelectorAll("[data-chat-row]");
     const box = rows[rows.length - 1]?.getBoundingClientRect();
     return !!box && box.top >= 0 && box.bottom <= chatDoc.defaultView.innerHeight + 1;`,
  );

export function rowsShown(session, count, what) {
  return waitFor(async () => (await session.execute("return window.__e2eWatch.rows")) >= count, what, 90_000);
}

// What the page fetched (or tried to), by address.
export const resourceUrls = (session) =>
  session.execute("return performance.getEntriesByType('resource').map((entry) => entry.name)");

// The element handlers and scripts of the whole page and of the chat list's
// frame (the one frame of the page's own), and the canary.
export const pageState = (session) =>
  session.execute(
    `${CHAT_DOC}
     const docs = chatDoc === document ? [document] : [document, chatDoc];
     const all = docs.flatMap((doc) => [...doc.querySelectorAll("*")]);
     const handlers = all.filter((el) => [...el.attributes].some((a) => /^on/i.test(a.name)));
     const ours = "script:not([src]), iframe:not([data-chat-frame]), object, embed, link[rel=stylesheet]:not([href^='/'])";
     const framed = "script, iframe, object, embed, link";
     return { canary: window.__pwned === undefined ? null : String(window.__pwned),
              handlers: handlers.map((el) => el.outerHTML.slice(0, 160)),
              scripts: docs.reduce((count, doc) => count + doc.querySelectorAll(doc === document ? ours : framed).length, 0) };`,
  );

export async function handleLiveChat(session, data) {
  const answer = await invoke(session, "handle_chat_json_response", { data });
  if (!("ok" in answer)) throw new Error(`handle_chat_json_response: ${answer.err}`);
}

export async function openChatTab(session, platform) {
  await click(session, `button[title="${platform === "twitch" ? "Twitch" : "YouTube"}"]`);
  await click(session, 'button[data-tab="chat"]');
}

// Right-clicks the first row whose text holds `text`, checks that the context
// menu opens where the row was clicked, then picks `entry` of the menu.
export async function rowMenu(session, text, entry) {
  const clicked = await session.execute(
    `${CHAT_DOC}
     const row = [...chatDoc.querySelectorAll("[data-chat-row]")].find((r) => r.textContent.includes(arguments[0]));
     if (!row) return null;
     const box = row.getBoundingClientRect();
     const [x, y] = [box.left + 40, box.top + 10];
     row.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, clientX: x, clientY: y }));
     const frame = chatDoc === document ? { left: 0, top: 0 } : chatDoc.defaultView.frameElement.getBoundingClientRect();
     return { x: frame.left + x, y: frame.top + y };`,
    [text],
  );
  if (!clicked) throw new Error(`no chat row holds ${text}`);
  await waitFor(() => session.execute("return !!document.querySelector('[data-chat-menu]')"), "the context menu");
  const menu = await session.execute(
    "const box = document.querySelector('[data-chat-menu]').getBoundingClientRect(); return { x: box.left, y: box.top };",
  );
  if (Math.abs(menu.x - clicked.x) > 1 || Math.abs(menu.y - clicked.y) > 1)
    throw new Error(`the context menu opened at ${JSON.stringify(menu)}, the row was clicked at ${JSON.stringify(clicked)}`);
  const picked = await session.execute(
    `const button = [...document.querySelectorAll("[data-chat-menu] button")].find((b) => b.textContent.includes(arguments[0]));
     button?.click();
     return !!button;`,
    [entry],
  );
  if (!picked) throw new Error(`the context menu has no ${entry}`);
}
