// The viewer's state: settings, platform, the followed video, the chat lists
// and what the user did to them (tab, pin, highlights, context menu).
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { onWindowEvent, type Platform } from "../events";
import { useOBS, useObsState } from "../obs/OBSProvider";
import { DEFAULT_CHAT_VIEWER_SETTINGS, readStoredSetting, type ChatViewerSettings } from "../settings/keys";
import { settingsStore } from "../settings/settingsStore";
import { invokeCommand, listenNative, type ChatMessage } from "../shell/commands";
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

function usePlatform(): Platform {
  const [platform, setPlatform] = useState<Platform>("youtube");
  useEffect(() => {
    let mounted = true;
    settingsStore()
      .then((store) => readStoredSetting(store, "activePlatform"))
      .then(
        (stored) => mounted && stored && setPlatform(stored),
        (error: unknown) => console.error("Failed to load activePlatform in ChatViewer:", error),
      );
    const removeListener = onWindowEvent("platform-change", setPlatform);
    return () => {
      mounted = false;
      removeListener();
    };
  }, []);
  return platform;
}

function useChatSettings() {
  const [settings, setSettings] = useState<ChatViewerSettings>(DEFAULT_CHAT_VIEWER_SETTINGS);
  const latestSettings = useRef(settings);
  latestSettings.current = settings;

  useEffect(() => {
    let mounted = true;
    settingsStore()
      .then(loadChatSettings)
      .then(
        (stored) => mounted && stored && setSettings(stored),
        (error: unknown) => console.error("Failed to load chat settings:", error),
      );
    return () => {
      mounted = false;
    };
  }, []);

  const applyChatSettings = useCallback((next: ChatViewerSettings) => {
    latestSettings.current = next;
    setSettings(next);
  }, []);
  const saveChatSettings = useCallback(
    async (next: ChatViewerSettings) => {
      applyChatSettings(next);
      try {
        await storeChatSettings(await settingsStore(), next);
      } catch (error) {
        console.error("Failed to save chat settings:", error);
      }
    },
    [applyChatSettings],
  );
  return { settings, latestSettings, saveChatSettings, applyChatSettings };
}

// The queues fill from "chat-message-received" for the page's whole life.
function useChatFeed(): ChatFeed {
  const feedRef = useRef<ChatFeed | null>(null);
  feedRef.current ??= new ChatFeed({ every: everyInterval });
  const feed = feedRef.current;
  useEffect(() => {
    let unlisten: (() => void) | null = null;
    let mounted = true;
    listenNative("chat-message-received", (message) => feed.receive(message)).then(
      (remove) => (mounted ? (unlisten = remove) : remove()),
      (error: unknown) => console.error("Failed to listen for chat messages:", error),
    );
    return () => {
      mounted = false;
      unlisten?.();
      feed.stop();
    };
  }, [feed]);
  return feed;
}

// Restarts the YouTube monitor for the active profile's video on every
// change of its address or of the OBS connection.
function useActiveVideo(streamUrl: string, feed: ChatFeed): string {
  const obs = useOBS();
  const isConnected = useObsState("isConnected");
  const [chatUrl, setChatUrl] = useState("");
  const ops = useRef(obs);
  ops.current = obs;
  const watch = useMemo(
    () =>
      new ActiveVideoWatch({
        startMonitor: (videoId) => invokeCommand("start_chat_monitor", { videoId }),
        stopMonitor: () => invokeCommand("stop_chat_monitor"),
        getInputList: (kind) => ops.current.getInputList(kind),
        removeInput: (name) => ops.current.removeInput(name),
        clearLists: () => feed.clearLists(),
      }),
    [feed],
  );
  useEffect(() => setChatUrl(watch.run(streamUrl, isConnected)), [watch, streamUrl, isConnected]);
  return chatUrl;
}

export function useChatViewer(stream: ActiveStream) {
  const platform = usePlatform();
  const { settings, latestSettings, saveChatSettings, applyChatSettings } = useChatSettings();
  const feed = useChatFeed();
  const lists = useSyncExternalStore(feed.subscribe, feed.getLists, feed.getLists);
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
    applyChatSettings,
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
  return { shared, lists, tab, pinned, highlighted, menu, actions };
}
