// The Twitch settings form: channel, stream key and custom RTMP server. Each
// mount with a stored channel and each save restart the Twitch chat reader.
import {
  CheckCircle2,
  ChevronDown,
  ChevronUp,
  ExternalLink,
  Eye,
  EyeOff,
  KeyRound,
  Loader2,
  MessageSquare,
  Save,
  Tv,
} from "lucide-react";
import { useEffect, useState, type InputHTMLAttributes } from "react";
import { TWITCH_DASHBOARD_URL, TWITCH_RTMP_INGEST_URL } from "../endpoints";
import { readClipboardText } from "../shell/clipboard";
import { ActionButton, Box, FIELD_INPUT, PasteButton } from "../profiles/formParts";
import { invokeCommand } from "../shell/commands";
import { openUrl } from "../shell/opener";
import { cn, CONTROL } from "../ui/classes";
import {
  canSaveTwitch,
  INITIAL_TWITCH_PANEL,
  TwitchPanelModel,
  type TwitchPanelDeps,
  type TwitchTextField,
} from "./twitchPanelModel";
import { readTwitchSettings, writeTwitchSettings } from "./twitchSettings";

const shellDeps: TwitchPanelDeps = {
  read: () => readTwitchSettings(),
  write: (settings) => writeTwitchSettings(settings),
  stopMonitor: () => invokeCommand("stop_twitch_monitor"),
  startMonitor: (channelName) => invokeCommand("start_twitch_monitor", { channelName }),
  readClipboard: readClipboardText,
};

// The platform's key prefix and twelve x.
const KEY_PLACEHOLDER = "live_xxxxxxxxxxxx";

export default function TwitchPanel() {
  const [state, setState] = useState(INITIAL_TWITCH_PANEL);
  const [model] = useState(() => new TwitchPanelModel(shellDeps, setState));

  useEffect(() => {
    model.start();
    void model.load();
    return () => model.dispose();
  }, [model]);

  const input = (field: TwitchTextField, placeholder: string, extra: InputHTMLAttributes<HTMLInputElement> = {}) => (
    <input
      data-field={field}
      className={FIELD_INPUT}
      placeholder={placeholder}
      value={state[field]}
      onChange={(e) => model.edit(field, e.target.value)}
      {...extra}
    />
  );
  const paste = (field: TwitchTextField) => <PasteButton field={field} onPaste={() => void model.paste(field)} />;

  return (
    <div data-part="twitch-panel" className="flex h-full flex-col gap-3 bg-panel p-3 font-mono text-slate-200">
      <header className="flex items-center gap-2">
        <span className="text-[10px] font-bold tracking-widest text-emerald-400">STREAM PROFILE</span>
        <span className="rounded bg-purple-600/30 px-1.5 text-[10px] font-bold text-purple-300">TWITCH MODE</span>
        {state.status && (
          <span data-part="twitch-status" className="ml-auto flex items-center gap-1 text-[10px] text-purple-300">
            <CheckCircle2 size={12} /> {state.status}
          </span>
        )}
        <ActionButton
          action="save-twitch"
          disabled={!canSaveTwitch(state)}
          className={cn("bg-purple-600 px-3 py-1.5 text-xs", !state.status && "ml-auto")}
          onClick={() => void model.save()}
        >
          {state.saving ? <Loader2 size={14} className="animate-spin" /> : <Save size={14} />} SAVE CONFIG
        </ActionButton>
      </header>
      <Box>
        <div className="flex items-center text-[10px] font-bold text-purple-300">
          TWITCH ACCOUNT / STREAM URL
          <span className="ml-auto font-normal text-slate-500">URL/コピペ自動抽出対応</span>
        </div>
        <div className="flex items-center gap-1">
          <MessageSquare size={14} className="shrink-0 text-purple-400" />
          {input("channel", "ID または URL (例: pelmo_stream)", { onBlur: () => model.blurChannel() })}
          {paste("channel")}
        </div>
      </Box>
      <Box>
        <div className="text-[10px] font-bold text-purple-300">STREAM KEY</div>
        <div className="flex items-center gap-1">
          <KeyRound size={14} className="shrink-0 text-purple-400" />
          {input("streamKey", KEY_PLACEHOLDER, { type: state.showKey ? "text" : "password" })}
          {paste("streamKey")}
          <button
            type="button"
            data-action="show-key"
            className={cn(CONTROL, "shrink-0 px-1 text-slate-400")}
            onClick={() => model.toggleShowKey()}
          >
            {state.showKey ? <EyeOff size={14} /> : <Eye size={14} />}
          </button>
        </div>
      </Box>
      <Box>
        <button
          type="button"
          data-action="toggle-advanced"
          className={cn(CONTROL, "flex w-full items-center gap-2 text-[10px] font-bold text-slate-300")}
          onClick={() => model.toggleAdvanced()}
        >
          <Tv size={14} className="text-purple-400" /> 【詳細設定】RTMP SERVER URL
          {state.advancedOpen ? (
            <ChevronUp size={14} className="ml-auto" />
          ) : (
            <ChevronDown size={14} className="ml-auto" />
          )}
        </button>
        {state.advancedOpen && (
          <>
            <div className="text-[10px] text-amber-400">※空欄時は自動で {TWITCH_RTMP_INGEST_URL} が使用されます</div>
            <div className="flex gap-1">
              {input("server", TWITCH_RTMP_INGEST_URL)}
              {paste("server")}
            </div>
          </>
        )}
      </Box>
      <Box className="text-[10px] text-slate-400">
        <div className="flex items-center gap-1 font-bold text-slate-300">
          💡 Twitch カスタムRTMP仕様
          <button
            type="button"
            data-action="open-dashboard"
            className={cn(CONTROL, "ml-auto flex items-center gap-1 text-purple-300")}
            onClick={() =>
              void openUrl(TWITCH_DASHBOARD_URL).catch((e: unknown) => console.error("Failed to open link:", e))
            }
          >
            Dashboard <ExternalLink size={12} />
          </button>
        </div>
        <div>1. アカウント名から公式IRCチャットへ自動接続されます。</div>
        <div>2. 「OBSに設定」を押すと、Twitchの配信キーがOBSへ直接同期されます。</div>
      </Box>
    </div>
  );
}
