// Hostile chat content, for every test that shows or relays chat: markup,
// event-handler attributes, script and data addresses, broken entities,
// quotes in names and colours, CSS, control characters and huge texts.
// Deterministic: the same seed gives the same messages.
//
//   for (const h of hostileMessages(1000)) ... h.text, h.author, h.color, h.url

const FRAGMENTS = [
  "<script>alert(1)</script>",
  "</script><script>window.__pwned=1</script>",
  '<img src=x onerror="window.__pwned=1">',
  "<svg onload=window.__pwned=1>",
  '<a href="javascript:window.__pwned=1">link</a>',
  "javascript:window.__pwned=1",
  "data:text/html,<script>window.__pwned=1</script>",
  '<iframe src="data:text/html;base64,PHNjcmlwdD5wYXJlbnQuX19wd25lZD0xPC9zY3JpcHQ+"></iframe>',
  '" onmouseover="window.__pwned=1" x="',
  "' onfocus='window.__pwned=1' autofocus '",
  "&lt;b&gt;already escaped&lt;/b&gt;",
  "&amp;lt;",
  "&#60;script&#62;",
  "&#x3C;img src=x onerror=alert(1)&#x3E;",
  "&notanentity; &#xZZ; &#; &",
  "<style>*{display:none}</style>",
  "<div style=\"background:url('javascript:alert(1)')\">",
  "{{CHAT_URL}}",
  "${window.__pwned=1}",
  "\u0000\u0001\u001f\u007f",
  "\u202e\u200b\ufeff",
  "こんにちは🎉👨‍👩‍👧",
  '\\"\\\\',
  "]]><!--",
  "<math><mtext><table><mglyph><style><img src=x onerror=alert(1)>",
];

const COLORS = [
  "#FF4500",
  'red" onclick="alert(1)',
  "red;background:url(javascript:alert(1))",
  "expression(alert(1))",
  "</style><script>alert(1)</script>",
  "#12345678901234567890",
  "rgb(1,2,3);position:fixed;inset:0",
  "'",
  "",
];

function* random(seed) {
  let x = seed >>> 0 || 1;
  for (;;) {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    yield (x >>> 0) / 2 ** 32;
  }
}

export function hostileMessages(count, seed = 7) {
  const rand = random(seed);
  const pick = (list) => list[Math.floor(rand.next().value * list.length)];
  const messages = [];
  for (let i = 0; i < count; i++) {
    const parts = Array.from({ length: 1 + Math.floor(rand.next().value * 4) }, () => pick(FRAGMENTS));
    let text = parts.join(" ");
    if (i % 97 === 0) text = text.repeat(Math.ceil(20_000 / text.length)).slice(0, 20_000); // huge
    messages.push({
      text,
      author: pick([
        '"><script>alert(1)</script>',
        'O\'Brien "the" <b>bold</b>',
        "viewer&amp;",
        pick(FRAGMENTS),
        "plain",
      ]),
      color: pick(COLORS),
      url: pick([
        "javascript:alert(1)",
        "data:image/svg+xml,<svg onload=alert(1)>",
        'https://x/" onerror="alert(1)',
        "https://yt4.ggpht.com/ok=s64",
      ]),
    });
  }
  return messages;
}

// The same messages as Twitch IRC lines: tag values cannot hold blanks,
// semicolons or line ends, and no line may hold a line end or NUL.
export function hostileIrcLines(count, seed = 7) {
  const tag = (value) => value.replace(/[\s;\\\u0000]/g, "");
  return hostileMessages(count, seed).map(
    (h, i) =>
      `@badges=moderator/1;color=${tag(h.color)};display-name=${tag(h.author)};emotes=;id=hostile-${i};` +
      `tmi-sent-ts=${1712345678000 + i} :viewer!viewer@viewer.tmi.twitch.tv PRIVMSG #pelmo_live :` +
      `${h.text} ${h.url}`.replace(/[\r\n\u0000]/g, " "),
  );
}

// node tests/e2e/youtube_chat/hostile.mjs > tests/fixtures/twitch_chat/hostile.irc
if (import.meta.url === `file://${process.argv[1]}`) process.stdout.write(hostileIrcLines(1000).join("\n") + "\n");
