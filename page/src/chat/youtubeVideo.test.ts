import { describe, expect, it } from "vitest";
import { extractVideoId, liveChatPopoutUrl } from "./youtubeVideo";

const ID = "dQw4w9WgXcQ";

describe("extractVideoId", () => {
  it.each([
    ["", null],
    [`https://youtu.be/${ID}`, ID],
    [`https://www.youtube.com/embed/${ID}?autoplay=1`, ID],
    [`https://youtube.com/v/${ID}`, ID],
    [`https://www.youtube.com/watch?v=${ID}`, ID],
    [`https://m.youtube.com/watch?feature=share&t=10&v=${ID}`, ID],
    [`https://www.youtube.com/watch?v=short&x=1&v=${ID}`, ID],
    [`https://www.youtube.com/live/${ID}?si=abc&feature=share`, ID],
    [`youtube.com/watch?v=${ID}extra`, ID],
    [`https://www.youtube.com/watch?v=${ID.slice(0, 10)}`, null],
    [`https://www.YouTube.com/watch?v=${ID}`, null],
    [`https://www.youtube.com/shorts/${ID}`, null],
    [`https://twitch.tv/${ID}`, null],
  ])("%s gives %s", (text, id) => {
    expect(extractVideoId(text)).toBe(id);
  });

  it("names the pop-out chat of the video", () => {
    expect(liveChatPopoutUrl(ID)).toBe(`https://www.youtube.com/live_chat?is_popout=1&v=${ID}`);
  });
});
