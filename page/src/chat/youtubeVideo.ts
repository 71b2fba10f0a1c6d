// Which YouTube video an address names, and the live-chat page that the
// native monitor opens for it.
import { YOUTUBE_DOMAIN, YOUTUBE_SHORT_HOST, YOUTUBE_WEB_HOST } from "../endpoints";

const escaped = (host: string) => host.replaceAll(".", "\\.");
// Case-sensitive and unanchored: any scheme and any subdomain pass. The
// greedy "watch?...&v=" form lets the last "&v=" with a full id win.
const VIDEO_ID = new RegExp(
  `(?:${escaped(YOUTUBE_SHORT_HOST)}/|${escaped(YOUTUBE_DOMAIN)}/(?:embed/|v/|watch\\?v=|watch\\?.+&v=|live/))` +
    "([A-Za-z0-9_-]{11})",
);

// The 11-character video id in `text`, or null.
export function extractVideoId(text: string): string | null {
  if (!text) return null;
  return VIDEO_ID.exec(text)?.[1] ?? null;
}

export function liveChatPopoutUrl(videoId: string): string {
  return `https://${YOUTUBE_WEB_HOST}/live_chat?is_popout=1&v=${videoId}`;
}
