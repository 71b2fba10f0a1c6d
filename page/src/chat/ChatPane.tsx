import { Pin } from "lucide-react";
import { memo, useCallback, useLayoutEffect, useState, useSyncExternalStore } from "react";
import { usePanelShown } from "../layout/panelShown";
import type { Platform } from "../settings/keys";
import type { ChatMessage } from "../shell/commands";
import type { ChatFeed, ChatLists } from "./chatFeed";
import ChatFrame from "./ChatFrame";
import { nextRoom, NO_ROOM } from "./listRoom";
import MessageRow from "./MessageRow";
import { bodyHtml } from "./messageView";
import { rowRuns, sameRun, type RowRun } from "./rowRuns";
import type { ChatTab } from "./useChatViewer";
import VideoNotice from "./VideoNotice";

interface Props {
  platform: Platform;
  chatUrl: string;
  isFixedKey: boolean;
  tab: ChatTab;
  lists: ChatLists;
  pinned: ChatMessage | null;
  highlighted: ReadonlySet<string>;
  fontScale: number;
  onUnpin(): void;
  onContextMenu(x: number, y: number, message: ChatMessage): void;
}

// The pinned bar and the list of the current tab, or the notice on YouTube
// while no video is followed. The list's frame is made when the tab is first
// shown, not at start.
export default function ChatPane(props: Props) {
  const { tab, pinned } = props;
  const onScreen = usePanelShown();
  const [seen, setSeen] = useState(onScreen);
  if (onScreen && !seen) setSeen(true);
  const noVideo = props.platform === "youtube" && !props.chatUrl;
  if (noVideo) return <VideoNotice isFixedKey={props.isFixedKey} />;
  return (
    <div className="flex h-full min-h-0 flex-col gap-2">
      {tab === "all" && pinned && (
        <button
          data-chat-pinned
          title="クリックで固定解除"
          className="flex cursor-pointer items-start gap-2 rounded border border-emerald-600 bg-emerald-900/30 p-2 text-left text-sm"
          onClick={props.onUnpin}
        >
          <Pin className="mt-0.5 h-4 w-4 shrink-0 text-emerald-400" />
          <span className="shrink-0 font-bold text-emerald-300">{pinned.author_name}</span>
          <span
            className="chat-message-content min-w-0 break-words"
            dangerouslySetInnerHTML={{ __html: bodyHtml(pinned) }}
          />
        </button>
      )}
      {seen && (
        <ChatFrame className="block min-h-0 w-full flex-1 border-0">
          {(frame) => <FramedList {...props} frame={frame} />}
        </ChatFrame>
      )}
    </div>
  );
}

type ListProps = Pick<Props, "tab" | "lists" | "highlighted" | "fontScale" | "onContextMenu">;

// The list of the current tab, followed by an empty end marker, below the
// room of the rows that left its top. The room is a box of its own: a change
// of the list's own size or padding would paint all of the list again. Its
// negative margin takes back the gap that follows it.
export function ChatList({ roomPx, hidden = false, ...props }: ListProps & { roomPx: number; hidden?: boolean }) {
  const shown = props.tab === "all" ? props.lists.main : props.lists.paid;
  const style = { fontSize: `${props.fontScale * 100}%`, display: hidden ? "none" : undefined };
  return (
    <div data-chat-list={props.tab} className="flex flex-col gap-1" style={style}>
      <div data-chat-room className="-mb-1 shrink-0" style={{ height: roomPx }} />
      {rowRuns(shown).map((run) => (
        <RunRows key={run.id} run={run} highlighted={props.highlighted} onContextMenu={props.onContextMenu} />
      ))}
      <div data-chat-end />
    </div>
  );
}

// How far below one row another begins, in the frame's document.
function rowDistance(doc: Document, fromKey: number, toKey: number): number {
  const top = (key: number) => doc.querySelector(`[data-chat-key="${key}"]`)?.getBoundingClientRect().top ?? NaN;
  return top(toKey) - top(fromKey);
}

// Scrolls the frame to the end of its document.
function scrollToEnd(frame: Window, behavior: ScrollBehavior): void {
  const end = frame.document.documentElement.scrollHeight - frame.innerHeight;
  if (Math.abs(frame.scrollY - end) > 1) frame.scrollTo({ top: end, behavior });
}

// The list in its frame. New lines of the main list, or another tab, bring
// the end into view: smoothly while the list grows, at once when rows left
// its top. While the tab is hidden the list is not laid out, nothing is
// measured or scrolled (a frame scrolled then still moves what the window
// shows where it last was), and the end comes into view at once when the tab
// is back.
function FramedList({ frame, ...props }: ListProps & { frame: Window }) {
  const { tab, lists } = props;
  const onScreen = usePanelShown();
  const list = { tab, entries: tab === "all" ? lists.main : lists.paid };
  const [held, setHeld] = useState({ list, room: NO_ROOM });
  let room = held.room;
  if (held.list.tab !== list.tab || held.list.entries !== list.entries) {
    // The rows that leave are still on screen: their room is measured before they go.
    const measure = (from: number, to: number) => rowDistance(frame.document, from, to);
    room = onScreen ? nextRoom(held.list, list, held.room, measure) : NO_ROOM;
    setHeld({ list, room });
  }

  const atOnce = room.rowsLeft;
  useLayoutEffect(() => {
    if (onScreen) scrollToEnd(frame, atOnce ? "instant" : "smooth");
  }, [frame, lists.main, tab]);
  useLayoutEffect(() => {
    if (onScreen) scrollToEnd(frame, "instant");
  }, [frame, onScreen]);

  const onContextMenu = useCallback(
    (x: number, y: number, message: ChatMessage) => {
      const box = frame.frameElement?.getBoundingClientRect();
      props.onContextMenu(x + (box?.left ?? 0), y + (box?.top ?? 0), message);
    },
    [frame, props.onContextMenu],
  );
  return <ChatList {...props} roomPx={room.px} hidden={!onScreen} onContextMenu={onContextMenu} />;
}

interface RunProps {
  run: RowRun;
  highlighted: ReadonlySet<string>;
  onContextMenu: Props["onContextMenu"];
}

// One run of rows, in a box that takes no part in the layout: a batch that
// lands in a full list draws the runs at both ends again, not all 500 rows.
const RunRows = memo(
  function RunRows({ run, highlighted, onContextMenu }: RunProps) {
    return (
      <div className="contents">
        {run.entries.map(({ key, message }) => (
          <MessageRow
            key={key}
            rowKey={key}
            message={message}
            highlighted={highlighted.has(message.author_name)}
            onContextMenu={onContextMenu}
          />
        ))}
      </div>
    );
  },
  (before, after) =>
    sameRun(before.run, after.run) &&
    before.highlighted === after.highlighted &&
    before.onContextMenu === after.onContextMenu,
);

// The pane fed by the feed's lists: only it draws again when a batch lands,
// not the whole viewer.
export function ChatFeedPane({ feed, ...props }: Omit<Props, "lists"> & { feed: ChatFeed }) {
  const lists = useSyncExternalStore(feed.subscribe, feed.getLists, feed.getLists);
  return <ChatPane {...props} lists={lists} />;
}
