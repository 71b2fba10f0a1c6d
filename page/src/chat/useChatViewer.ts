// The viewer's state: settings, platform, the followed video, the chat lists
// and what the user did to them (tab, pin, highlights, context menu).
import { useCallback, useEffect, useMemo, useState, useSyncExternalStore } from "react";
import { useOBS, useObsState } from "../obs/OBSProvider";
import { DEFAULT_CHAT_VIEWER_SETTINGS, type ChatViewerSettings } from "../settings/keys";
import { useSetting, useSettingsStore } from "../settings/useSetting";
import { invokeCommand, type ChatMessage } from "../shell/commands";
import { useNativeEvent } from "../shell/useNativeEvent";
import { useLatest } from "../ui/useLatest";
import { ActiveVideoWatch } from "./activeVideo";
import { ChatFeed } from "./chatFeed";
import { loadChatSettings, storeChatSettings } from "./chatSettings";
import { toggledName } from "./messageView";
import type { ActiveStream, ChatViewerShared } from "./shared";

export type ChatTab = "all" | "superchat";

export interface ContextMenuState {
  x: number;
  y: number;
  message: ChatMessage;
}

const everyInterval = (ms: number, tick: () => void) => {
  const timer = setInterval(tick, ms);
  return () => clearInterval(timer);
};

function useChatSettings() {
  const store = useSettingsStore();
  const latestSettings = useCallback(() => loadChatSettings(store) ?? DEFAULT_CHAT_VIEWER_SETTINGS, [store]);
  const subscribe = useCallback((listener: () => void) => store.subscribe("chatViewer", listener), [store]);
  const settings = useSyncExternalStore(subscribe, latestSettings, latestSettings);
  const saveChatSettings = useCallback(
    async (next: ChatViewerSettings) => {
      try {
        await storeChatSettings(store, next);
      } catch (error) {
        console.error("Failed to save chat settings:", error);
      }
    },
    [store],
  );
  return { settings, latestSettings, saveChatSettings };
}

// The queues fill from "chat-message-received" for the page's whole life.
function useChatFeed(): ChatFeed {
  const [feed] = useState(() => new ChatFeed({ every: everyInterval }));
  useNativeEvent("chat-message-received", (message) => feed.receive(message), "Failed to listen for chat messages:");
  useEffect(() => () => feed.stop(), [feed]);
  return feed;
}

// Restarts the YouTube monitor for the active profile's video on every
// change of its address or of the OBS connection.
function useActiveVideo(streamUrl: string, feed: ChatFeed): string {
  const obs = useOBS();
  const isConnected = useObsState("isConnected");
  const [chatUrl, setChatUrl] = useState("");
  const ops = useLatest(obs);
  const [watch] = useState(
    () =>
      new ActiveVideoWatch({
        startMonitor: (videoId) => invokeCommand("start_chat_monitor", { videoId }),
        stopMonitor: () => invokeCommand("stop_chat_monitor"),
        getInputList: (kind) => ops.current.getInputList(kind),
        removeInput: (name) => ops.current.removeInput(name),
        clearLists: () => feed.clearLists(),
      }),
  );
  useEffect(() => setChatUrl(watch.run(streamUrl, isConnected)), [watch, streamUrl, isConnected]);
  return chatUrl;
}

export function useChatViewer(stream: ActiveStream) {
  const platform = useSetting("activePlatform");
  const { settings, latestSettings, saveChatSettings } = useChatSettings();
  const feed = useChatFeed();
  const chatUrl = useActiveVideo(stream.streamUrl, feed);
  const [tab, setTab] = useState<ChatTab>("all");
  const [pinned, setPinned] = useState<ChatMessage | null>(null);
  const [highlighted, setHighlighted] = useState<ReadonlySet<string>>(() => new Set());
  const [menu, setMenu] = useState<ContextMenuState | null>(null);

  useEffect(() => {
    const close = () => setMenu(null);
    window.addEventListener("click", close);
    return () => window.removeEventListener("click", close);
  }, []);

  const shared: ChatViewerShared = {
    settings,
    latestSettings,
    platform,
    chatUrl,
    streamUrl: stream.streamUrl,
    saveChatSettings,
  };
  const actions = useMemo(
    () => ({
      setTab,
      openMenu: (x: number, y: number, message: ChatMessage) => setMenu({ x, y, message }),
      pin: (message: ChatMessage) => {
        setPinned(message);
        setMenu(null);
      },
      unpin: () => setPinned(null),
      toggleHighlightUser: (name: string) => {
        setHighlighted((names) => toggledName(names, name));
        setMenu(null);
      },
      clearChat: () => {
        feed.clearAll();
        setPinned(null);
        setHighlighted(new Set());
      },
    }),
    [feed],
  );
  return { shared, feed, tab, pinned, highlighted, menu, actions };
}
