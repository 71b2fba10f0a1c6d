// The native commands (name, arguments, result) and the native events with
// their payloads, typed once; the page calls and listens only through these.
import { invoke, listen, type JsonValue, type ListenOptions, type UnlistenFn } from "./core";

type NoArgs = Record<string, never>;

// An absent tag text is null.
export interface AudioMetadata {
  title: string | null;
  artist: string | null;
  duration_secs: number;
}

// What the video page's meta tags hold; null where a tag is missing.
export interface YoutubeMetadata {
  title: string | null;
  thumbnail_url: string | null;
  scheduled_start_time: string | null;
}

export interface SuperchatInfo {
  amount: string;
  color: string;
  message: string;
}

// One chat line of either platform, in its JSON form.
export interface ChatMessage {
  id: string;
  platform: "twitch" | "youtube";
  author_name: string;
  author_icon: string;
  author_color: string;
  message: string;
  timestamp: number;
  is_member: boolean;
  is_moderator: boolean;
  superchat?: SuperchatInfo | null;
}

// Each command's arguments (camelCase keys) and what it resolves with.
export interface NativeCommands {
  greet: { args: { name: string }; result: string };
  trigger_obs_startup_hotkey: { args: { hotkey: string }; result: null };
  is_obs_process_running: { args: NoArgs; result: boolean };
  play_bgm: {
    args: { path: string; startSecs: number; fadeInSecs: number; volumeDb: number; repeatOne: boolean };
    result: null;
  };
  stop_bgm: { args: NoArgs; result: null };
  fade_out_stop: { args: { fadeOutSecs: number }; result: null };
  set_master_volume: { args: { volumePercent: number }; result: null };
  set_master_mute: { args: { isMuted: boolean }; result: null };
  update_song_volume_adjust: { args: { volumeDb: number }; result: null };
  read_audio_metadata: { args: { path: string }; result: AudioMetadata };
  forward_chat_message: { args: { msg: ChatMessage }; result: null };
  handle_chat_json_response: { args: { data: JsonValue }; result: null };
  generate_overlay_html: { args: { templatePath: string; videoId: string }; result: string };
  start_chat_monitor: { args: { videoId: string }; result: null };
  stop_chat_monitor: { args: NoArgs; result: null };
  start_twitch_monitor: { args: { channelName: string }; result: null };
  stop_twitch_monitor: { args: NoArgs; result: null };
  fetch_youtube_metadata: { args: { url: string }; result: YoutubeMetadata };
  detect_live_video_id: { args: { channelUrl: string }; result: string };
}

export type CommandName = keyof NativeCommands;
type ArgsOf<C extends CommandName> = NativeCommands[C]["args"];

// How the native side reads an argument: the JSON type, "?" when it may be absent.
type ArgTypeOf<T> = [T] extends [string]
  ? "text"
  : [T] extends [number]
    ? "number"
    : [T] extends [boolean]
      ? "boolean"
      : "json";
type ArgKinds<A> = A extends NoArgs
  ? NoArgs
  : {
      [K in keyof A]-?: undefined extends A[K] ? `${ArgTypeOf<Exclude<A[K], undefined>>}?` : ArgTypeOf<A[K]>;
    };

// The argument keys of every command as values, so a test can hold them
// against the native command table; the compiler keeps them equal to NativeCommands.
export const COMMAND_ARGS: { [C in CommandName]: ArgKinds<ArgsOf<C>> } = {
  greet: { name: "text" },
  trigger_obs_startup_hotkey: { hotkey: "text" },
  is_obs_process_running: {},
  play_bgm: { path: "text", startSecs: "number", fadeInSecs: "number", volumeDb: "number", repeatOne: "boolean" },
  stop_bgm: {},
  fade_out_stop: { fadeOutSecs: "number" },
  set_master_volume: { volumePercent: "number" },
  set_master_mute: { isMuted: "boolean" },
  update_song_volume_adjust: { volumeDb: "number" },
  read_audio_metadata: { path: "text" },
  forward_chat_message: { msg: "json" },
  handle_chat_json_response: { data: "json" },
  generate_overlay_html: { templatePath: "text", videoId: "text" },
  start_chat_monitor: { videoId: "text" },
  stop_chat_monitor: {},
  start_twitch_monitor: { channelName: "text" },
  stop_twitch_monitor: {},
  fetch_youtube_metadata: { url: "text" },
  detect_live_video_id: { channelUrl: "text" },
};

// Rejects with the command's error text.
export function invokeCommand<C extends CommandName>(
  command: C,
  ...args: ArgsOf<C> extends NoArgs ? [] : [ArgsOf<C>]
): Promise<NativeCommands[C]["result"]> {
  return invoke<NativeCommands[C]["result"]>(command, args[0]);
}

export interface NativeEvents {
  "bgm-meter-update": { l: number; r: number; pos: number };
  "bgm-play-error": { path: string };
  "chat-message-received": ChatMessage;
}

export type NativeEventName = keyof NativeEvents;

// Resolves once the native side delivers `event` to this page.
export function listenNative<E extends NativeEventName>(
  event: E,
  handler: (payload: NativeEvents[E]) => void,
  options?: ListenOptions,
): Promise<UnlistenFn> {
  return listen<NativeEvents[E]>(event, (delivery) => handler(delivery.payload), options);
}
