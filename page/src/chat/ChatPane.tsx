import { Pin } from "lucide-react";
import { memo, useEffect, useRef, useSyncExternalStore } from "react";
import type { Platform } from "../settings/keys";
import type { ChatMessage } from "../shell/commands";
import type { ChatFeed, ChatLists } from "./chatFeed";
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
// while no video is followed.
export default function ChatPane(props: Props) {
  const { tab, lists, pinned, highlighted } = props;
  const listRef = useRef<HTMLDivElement>(null);
  const noVideo = props.platform === "youtube" && !props.chatUrl;

  // New lines of the main list, or another tab, bring the end into view. A
  // full list that stays at its end has nowhere to go: no scroll is started.
  useEffect(() => {
    const list = listRef.current;
    if (!list) return;
    const end = list.scrollHeight - list.clientHeight;
    if (Math.abs(list.scrollTop - end) > 1) list.scrollTo({ top: end, behavior: "smooth" });
  }, [lists.main, tab]);

  if (noVideo) return <VideoNotice isFixedKey={props.isFixedKey} />;
  const shown = tab === "all" ? lists.main : lists.paid;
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
      <div
        ref={listRef}
        data-chat-list={tab}
        className="no-scrollbar flex min-h-0 flex-1 flex-col gap-1 overflow-y-auto"
        style={{ fontSize: `${props.fontScale * 100}%` }}
      >
        {rowRuns(shown).map((run) => (
          <RunRows key={run.id} run={run} highlighted={highlighted} onContextMenu={props.onContextMenu} />
        ))}
        <div data-chat-end />
      </div>
    </div>
  );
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
