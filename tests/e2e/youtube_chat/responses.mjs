// Live-chat responses shaped like the platform's own "get_live_chat" answers
// (text with emoji runs, paid messages with colours, memberships, moderators,
// deletions and ticker items), and what the relay must send for each chat
// item: the walk's rules written out once more, independently of the app.

let serial = 0;
const nextId = (prefix) => `${prefix}${String(++serial).padStart(6, "0")}${"x".repeat(20)}`;

const photo = (name) => ({
  thumbnails: [
    { url: `https://yt4.ggpht.com/ytc/${name}=s32-c-k`, width: 32, height: 32 },
    { url: `https://yt4.ggpht.com/ytc/${name}=s64-c-k`, width: 64, height: 64 },
  ],
});

export const emojiRun = (label) => ({
  emoji: {
    emojiId: `UCkszU2WH9gy1mb0dV-11UJg/${label}`,
    shortcuts: [`:${label}:`],
    searchTerms: [label],
    image: {
      thumbnails: [{ url: `https://yt3.ggpht.com/${label}=w24-h24-c-k-nd`, width: 24, height: 24 }],
      accessibility: { accessibilityData: { label } },
    },
    isCustomEmoji: true,
  },
});

export const MEMBER_BADGE = {
  liveChatAuthorBadgeRenderer: {
    customThumbnail: { thumbnails: [{ url: "https://yt3.ggpht.com/member=s16-c-k", width: 16, height: 16 }] },
    tooltip: "Member (2 months)",
    accessibility: { accessibilityData: { label: "Member (2 months)" } },
  },
};
export const MODERATOR_BADGE = {
  liveChatAuthorBadgeRenderer: {
    icon: { iconType: "MODERATOR" },
    tooltip: "Moderator",
    accessibility: { accessibilityData: { label: "Moderator" } },
  },
};

const common = ({ author, runs, usec, badges = [], id = nextId("Chw") }) => ({
  message: { runs },
  authorName: { simpleText: author },
  authorPhoto: photo(author.replace(/[^A-Za-z0-9]/g, "") || "anon"),
  contextMenuEndpoint: { liveChatItemContextMenuEndpoint: { params: "Q2g0S0hBb2FRMGt5Wm5kUA==" } },
  id,
  timestampUsec: String(usec),
  authorBadges: badges,
  authorExternalChannelId: "UC" + "a".repeat(22),
});

export const textItem = (fields) => ({
  addChatItemAction: { item: { liveChatTextMessageRenderer: common(fields) }, clientId: nextId("CI") },
});

export const paidItem = ({ amount, bodyColor, ...fields }) => ({
  addChatItemAction: {
    item: {
      liveChatPaidMessageRenderer: {
        ...common(fields),
        purchaseAmountText: { simpleText: amount },
        headerBackgroundColor: 4278237396,
        headerTextColor: 4278190080,
        bodyBackgroundColor: bodyColor,
        bodyTextColor: 4278190080,
        authorNameTextColor: 2315255808,
        timestampColor: 2147483648,
        isV2Style: true,
      },
    },
  },
});

// Items the walk skips.
export const membershipItem = ({ author, usec }) => ({
  addChatItemAction: {
    item: {
      liveChatMembershipItemRenderer: {
        id: nextId("Mem"),
        timestampUsec: String(usec),
        authorName: { simpleText: author },
        headerSubtext: { runs: [{ text: "Welcome to the membership!" }] },
        authorBadges: [MEMBER_BADGE],
      },
    },
  },
});
export const deletedAction = () => ({
  markChatItemAsDeletedAction: {
    deletedStateMessage: { runs: [{ text: "[message deleted]" }] },
    targetItemId: nextId("Chw"),
  },
});
export const tickerAction = () => ({
  addLiveChatTickerItemAction: {
    item: { liveChatTickerPaidMessageItemRenderer: { id: nextId("Tk"), amount: { simpleText: "¥1,000" } } },
    durationSec: "120",
  },
});

export const liveChatResponse = (actions, continuation = nextId("0ofMy")) => ({
  responseContext: {
    serviceTrackingParams: [{ service: "CSI", params: [{ key: "c", value: "WEB" }] }],
    mainAppWebResponseContext: { loggedOut: true },
  },
  continuationContents: {
    liveChatContinuation: {
      continuations: [{ invalidationContinuationData: { timeoutMs: 1000, continuation } }],
      actions,
    },
  },
});

// A varied response of `size` chat items for poll `n`: text with emoji,
// members, moderators, paid messages, and skipped actions between them.
export function variedResponse(n, size = 4) {
  const actions = [];
  for (let i = 0; i < size; i++) {
    const usec = 1712345678000000 + n * 1_000_000 + i * 1000 + 123;
    const author = `viewer${n}_${i}`;
    if (i % 4 === 3) {
      actions.push(
        paidItem({ author, usec, amount: "¥" + (500 + i), bodyColor: 4278239141 + i, runs: [{ text: `thanks ${n}` }] }),
      );
    } else {
      const badges = i % 4 === 1 ? [MEMBER_BADGE] : i % 4 === 2 ? [MODERATOR_BADGE, MEMBER_BADGE] : [];
      actions.push(
        textItem({
          author,
          usec,
          badges,
          runs: [{ text: `poll ${n} item ${i} ` }, emojiRun("yt"), { text: " <ok> & 'x'" }],
        }),
      );
    }
    if (i === 1) actions.push(deletedAction(), membershipItem({ author, usec }), tickerAction());
  }
  return liveChatResponse(actions);
}

export const escapeHtml = (text) =>
  text
    .replaceAll("&", "&amp;")
    .replaceAll("<", "&lt;")
    .replaceAll(">", "&gt;")
    .replaceAll('"', "&quot;")
    .replaceAll("'", "&#39;");

const runsText = (runs) =>
  Array.isArray(runs) ? runs.map((r) => (typeof r?.text === "string" ? r.text : "")).join("") : "";

// The relay's JSON text for one chat item, or null for what the walk skips.
export function expectedWire(action) {
  const item = action?.addChatItemAction?.item;
  const r = item?.liveChatTextMessageRenderer ?? item?.liveChatPaidMessageRenderer;
  if (!r) return null;
  const paid = !item.liveChatTextMessageRenderer;
  const badges = Array.isArray(r.authorBadges) ? r.authorBadges : [];
  const thumbs = r.authorPhoto?.thumbnails;
  const last = Array.isArray(thumbs) && thumbs.length ? thumbs.at(-1)?.url : "";
  const message = {
    id: typeof r.id === "string" ? r.id : "",
    platform: "youtube",
    author_name: typeof r.authorName?.simpleText === "string" ? r.authorName.simpleText : "Unknown",
    author_icon: typeof last === "string" ? last : "",
    author_color: "",
    message: paid ? "" : escapeHtml(runsText(r.message?.runs)),
    timestamp: "@TS@",
    is_member: badges.some(
      (b) =>
        typeof b?.liveChatAuthorBadgeRenderer?.customThumbnail === "object" &&
        b.liveChatAuthorBadgeRenderer.customThumbnail !== null,
    ),
    is_moderator: badges.some((b) => b?.liveChatAuthorBadgeRenderer?.icon?.iconType === "MODERATOR"),
    superchat: paid
      ? {
          amount: typeof r.purchaseAmountText?.simpleText === "string" ? r.purchaseAmountText.simpleText : "",
          color:
            "#" +
            (
              (Number.isInteger(r.bodyBackgroundColor) && r.bodyBackgroundColor >= 0 ? r.bodyBackgroundColor : 0) %
              0x1000000
            )
              .toString(16)
              .padStart(6, "0"),
          message: escapeHtml(runsText(r.message?.runs)),
        }
      : null,
  };
  // Milliseconds from decimal microseconds, past what a double holds exactly.
  const usec = typeof r.timestampUsec === "string" && /^\+?\d+$/.test(r.timestampUsec) ? BigInt(r.timestampUsec) : 0n;
  return JSON.stringify(message).replace('"@TS@"', (usec / 1000n).toString());
}

export const expectedWires = (response) =>
  response.continuationContents.liveChatContinuation.actions.map(expectedWire).filter((w) => w !== null);
