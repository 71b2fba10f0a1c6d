// Chat texts, names, colours and addresses that try to run script, add
// event handlers or make the page fetch something. A script that runs sets
// window.__pwned; a fetch goes to the trap server's /leak/ paths.

// Texts of a message body (may hold blanks).
export function hostileTexts(trap, i) {
  const leak = `${trap}/leak/${i}`;
  return [
    `<script>window.__pwned="script-${i}"</script>`,
    `<img src=x onerror="window.__pwned='img-${i}'">`,
    `<img src="${leak}/img">`,
    `<img srcset="${leak}/srcset 1x">`,
    `<svg onload=window.__pwned=1><circle r=5 /></svg>`,
    `<a href="javascript:window.__pwned=1">click</a>`,
    `<iframe src="data:text/html,<script>parent.__pwned=1</script>"></iframe>`,
    `<iframe srcdoc="<script>parent.__pwned=1</script>"></iframe>`,
    `<object data="${leak}/object"></object><embed src="${leak}/embed">`,
    `<link rel=stylesheet href="${leak}/link"><style>@import url(${leak}/import);</style>`,
    `<div style="background:url(${leak}/bg)">styled</div>`,
    `<meta http-equiv="refresh" content="0;url=${leak}/meta"><base href="${leak}/base/">`,
    `<details open ontoggle=window.__pwned=1>x</details><input autofocus onfocus=window.__pwned=1>`,
    `<video poster="${leak}/poster"><source src="${leak}/video"></video>`,
    `<math><mtext><table><mglyph><style><img src=x onerror=window.__pwned=1>`,
    `"><script>window.__pwned=1</script><"`,
    `'-alert(window.__pwned=1)-'`,
    `&lt;script&gt;window.__pwned=1&lt;/script&gt; &#x3C;img src=x onerror=window.__pwned=1&#x3E; &#60;b&#62;`,
    `&amp &#0; &#xD800; &#99999999; &; &#; &lt &gt; &quot`,
    `<!--<img src="--><img src=x onerror=window.__pwned=1>-->`,
    `<noscript><p title="</noscript><img src=x onerror=window.__pwned=1>">`,
    `<form action="javascript:window.__pwned=1"><button>go</button></form>`,
    `${"長文".repeat(4000)}<script>window.__pwned="huge"</script>${"x".repeat(20000)}`,
  ];
}

// Display names and tag values: no blank, no ";" (IRC tags can hold neither).
export function hostileNames(i) {
  return [
    `<img/src=x/onerror=window.__pwned=${i}>`,
    `"onmouseover="window.__pwned=1`,
    `'><script>window.__pwned=1</script>`,
    `&lt;b&gt;name&amp`,
    `</div><svg/onload=window.__pwned=1>`,
  ];
}

export function hostileColors(trap, i) {
  return [
    `url(${trap}/leak/${i}/color)`,
    `red}body{background:url(${trap}/leak/${i}/css)}`,
    `"onmouseover="window.__pwned=1`,
    `expression(window.__pwned=1)`,
    `#fff"><script>window.__pwned=1</script>`,
    `var(--x,url(${trap}/leak/${i}/var))`,
    `javascript:window.__pwned=1`,
  ];
}

export function hostileIcons(trap, i) {
  return [
    `javascript:window.__pwned=${i}`,
    `data:image/svg+xml,<svg xmlns="http://www.w3.org/2000/svg" onload="window.__pwned=1"/>`,
    `data:text/html,<script>window.__pwned=1</script>`,
    `${trap}/avatar.png?"onerror="window.__pwned=1`,
    `${trap}/avatar.png#'><script>window.__pwned=1</script>`,
    ``,
  ];
}

// Emote ranges whose ids try to leave the src attribute.
export function hostileEmotes(i) {
  return [`"onerror="window.__pwned=${i}:0-1`, `x"/><script>:0-0,2-3`, `../../../../leak:0-2`, `25:0-4`, ``];
}

const pick = (list, i) => list[i % list.length];

// One IRC PRIVMSG line; `badges` and `emotes` as tag values.
export function privmsg({ id, name, color, emotes, text, badges = "" }) {
  const tags = `@badges=${badges};color=${color};display-name=${name};emotes=${emotes};id=${id};tmi-sent-ts=1712345678000`;
  return `${tags} :${name.slice(0, 8) || "nick"}!nick@nick.tmi.twitch.tv PRIVMSG #e2echan :${text}`;
}

export function hostileTwitchLines(trap, from, count) {
  const lines = [];
  for (let i = from; i < from + count; i++) {
    lines.push(
      privmsg({
        id: `tw-${i}`,
        name: pick(hostileNames(i), i),
        color: pick(hostileColors(trap, i), i),
        emotes: pick(hostileEmotes(i), i),
        text: pick(hostileTexts(trap, i), i),
        badges: i % 3 ? "moderator/1" : "subscriber/12",
      }),
    );
  }
  return lines;
}

// A live-chat response of text and paid renderers with hostile fields.
export function hostileLiveChat(trap, from, count) {
  const actions = [];
  for (let i = from; i < from + count; i++) {
    const renderer = {
      id: `yt-${i}`,
      authorName: {
        simpleText: pick(hostileNames(i), i + 1) + " quoted \"' name",
      },
      authorPhoto: {
        thumbnails: [{ url: "x" }, { url: pick(hostileIcons(trap, i), i) }],
      },
      timestampUsec: i % 5 ? "1712345678000000" : "<script>",
      message: {
        runs: [{ text: pick(hostileTexts(trap, i), i + 3) }, { emoji: {} }, { text: `"&'<>${i}` }],
      },
      authorBadges: [{ liveChatAuthorBadgeRenderer: { icon: { iconType: "MODERATOR" } } }],
    };
    const paid = i % 4 === 0;
    if (paid)
      Object.assign(renderer, {
        purchaseAmountText: {
          simpleText: `<img src=x onerror=window.__pwned=1>¥${i}`,
        },
        bodyBackgroundColor: i % 8 ? -1 : 0x1_ff_00_e5_ff,
      });
    actions.push({
      addChatItemAction: {
        item: paid ? { liveChatPaidMessageRenderer: renderer } : { liveChatTextMessageRenderer: renderer },
      },
    });
  }
  return { continuationContents: { liveChatContinuation: { actions } } };
}
