import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import type { ChatMessage } from "../shell/commands";
import { PanelShownContext } from "../layout/panelShown";
import ChatPane, { ChatList } from "./ChatPane";
import { chatEntries, chatMessage, PAID } from "./testing";
import type { ChatTab } from "./useChatViewer";

const alice = chatMessage("t1", { author_name: "Alice", author_color: "#FF4500" });
const aliceOnYoutube = chatMessage("y1", { platform: "youtube", author_name: "Alice" });
const bob = chatMessage("y2", { platform: "youtube", author_name: "Bob" });
const paid = chatMessage("y3", { platform: "youtube", author_name: "Carol", message: "", superchat: PAID });

function render(
  fields: { tab?: ChatTab; pinned?: ChatMessage; highlighted?: string[]; chatUrl?: string; hidden?: boolean } = {},
) {
  return renderToStaticMarkup(
    <PanelShownContext.Provider value={!fields.hidden}>
      <ChatPane
        platform="youtube"
        chatUrl={fields.chatUrl ?? "https://www.youtube.com/live_chat?is_popout=1&v=dQw4w9WgXcQ"}
        isFixedKey={false}
        tab={fields.tab ?? "all"}
        lists={lists}
        pinned={fields.pinned ?? null}
        highlighted={new Set(fields.highlighted)}
        fontScale={1}
        onUnpin={() => {}}
        onContextMenu={() => {}}
      />
    </PanelShownContext.Provider>,
  );
}

const lists = { main: chatEntries([alice, aliceOnYoutube, bob, paid]), paid: chatEntries([paid]) };

function renderList(fields: { tab?: ChatTab; highlighted?: string[] } = {}) {
  return renderToStaticMarkup(
    <ChatList
      tab={fields.tab ?? "all"}
      lists={lists}
      highlighted={new Set(fields.highlighted)}
      fontScale={1}
      roomPx={0}
      onContextMenu={() => {}}
    />,
  );
}

// Each row's markup in list order.
const rows = (markup: string) => markup.split(/(?=<div data-chat-row=)/).slice(1);

describe("ChatPane", () => {
  it("shows the pinned bar on ALL and hides it on SUPER", () => {
    expect(render({ pinned: bob })).toContain("data-chat-pinned");
    expect(render({ pinned: bob, tab: "superchat" })).not.toContain("data-chat-pinned");
  });

  it("highlights every message of a name, on either platform", () => {
    const marked = rows(renderList({ highlighted: ["Alice"] })).map((row) => row.includes("border-indigo-500"));
    expect(marked).toEqual([true, true, false, false]);
  });

  it("shows a paid message with its amount in its colour and its paid text as the body", () => {
    const [row] = rows(renderList({ tab: "superchat" }));
    expect(row).toContain('style="background-color:#1de9b6">¥500</span>');
    expect(row).toContain(">thanks!</div>");
  });

  it("shows the notice instead of the list on YouTube while no video is followed", () => {
    const markup = render({ chatUrl: "" });
    expect(markup).toContain("枠が選択されていないか、URLが不正です。");
    expect(markup).not.toContain("data-chat-frame");
  });

  it("shows the list in a frame of its own while a video is followed, made once the tab is shown", () => {
    expect(render()).toContain("data-chat-frame");
    expect(render({ hidden: true })).not.toContain("data-chat-frame");
  });
});
