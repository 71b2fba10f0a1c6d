// The CHAT tab: both platforms' chat in two lists, the overlay panel, and
// the YouTube monitor for the active profile's video.
import "./chat.css";
import { useObsState } from "../obs/OBSProvider";
import ChatContextMenu from "./ChatContextMenu";
import { ChatFeedPane } from "./ChatPane";
import ChatSidebar from "./ChatSidebar";
import { useActiveStream } from "./useActiveStream";
import { useChatViewer } from "./useChatViewer";
import { useOverlayControl } from "./useOverlayControl";

export default function ChatViewer() {
  const stream = useActiveStream();
  const isConnected = useObsState("isConnected");
  const { shared, feed, tab, pinned, highlighted, menu, actions } = useChatViewer(stream);
  const overlay = useOverlayControl(shared);
  const { settings, platform, chatUrl } = shared;

  return (
    <div className="relative flex h-full min-h-0 gap-4 p-3">
      <ChatSidebar
        tab={tab}
        platform={platform}
        overlay={overlay}
        overlayEnabled={settings.overlay.enabled}
        canToggleOverlay={isConnected && (platform === "twitch" || chatUrl !== "")}
        hasTemplate={settings.overlay.templatePath !== ""}
        onTab={actions.setTab}
        onClear={actions.clearChat}
      />
      <div className="min-w-0 flex-1">
        <ChatFeedPane
          feed={feed}
          platform={platform}
          chatUrl={chatUrl}
          isFixedKey={stream.isFixedKey}
          tab={tab}
          pinned={pinned}
          highlighted={highlighted}
          fontScale={settings.fontScale}
          onUnpin={actions.unpin}
          onContextMenu={actions.openMenu}
        />
      </div>
      {menu && (
        <ChatContextMenu
          {...menu}
          highlighted={highlighted.has(menu.message.author_name)}
          onPin={actions.pin}
          onToggleHighlight={actions.toggleHighlightUser}
        />
      )}
      {overlay.dialog}
    </div>
  );
}
