import { CircleCheck, DollarSign, MessageSquare, MonitorOff, MonitorUp, Settings2, Trash2 } from "lucide-react";
import type { ReactNode } from "react";
import type { Platform } from "../settings/keys";
import { cn, CONTROL } from "../ui/classes";
import type { OverlayControl } from "./shared";
import type { ChatTab } from "./useChatViewer";

interface Props {
  tab: ChatTab;
  platform: Platform;
  overlay: OverlayControl;
  overlayEnabled: boolean;
  canToggleOverlay: boolean;
  hasTemplate: boolean;
  onTab(tab: ChatTab): void;
  onClear(): void;
}

const BUTTON = cn(
  CONTROL,
  "flex w-full items-center justify-center gap-2 rounded border border-edge py-2 text-xs font-bold",
);

function TabButton(props: { active: boolean; activeClass: string; onClick(): void; children: ReactNode }) {
  return (
    <button
      className={cn(
        CONTROL,
        "flex flex-1 items-center justify-center gap-1 py-2 text-xs font-black tracking-widest text-slate-500",
        props.active && cn("border-b-2", props.activeClass),
      )}
      onClick={props.onClick}
    >
      {props.children}
    </button>
  );
}

// The tab bar, the overlay panel and CLEAR CHAT.
export default function ChatSidebar(props: Props) {
  const { overlay, platform } = props;
  const twitch = platform === "twitch";
  return (
    <div className="flex w-64 shrink-0 flex-col gap-3">
      <div className="flex border-b border-edge">
        <TabButton
          active={props.tab === "all"}
          activeClass="border-emerald-400 text-emerald-400"
          onClick={() => props.onTab("all")}
        >
          <MessageSquare className="h-3 w-3" /> ALL
        </TabButton>
        <TabButton
          active={props.tab === "superchat"}
          activeClass="border-amber-400 text-amber-400"
          onClick={() => props.onTab("superchat")}
        >
          <DollarSign className="h-3 w-3" /> SUPER
        </TabButton>
      </div>
      <div className="flex flex-col gap-2 rounded border border-edge bg-panel p-3">
        <div className="flex items-center justify-between">
          <span className="text-[10px] font-bold tracking-widest text-slate-400">
            {twitch ? "TWITCH CHAT MODE" : "OBS OVERLAY"}
          </span>
          {overlay.status && (
            <span
              data-overlay-panel-status
              className="flex animate-pulse items-center gap-1 text-[10px] text-emerald-400"
            >
              <CircleCheck className="h-3 w-3" /> {overlay.status}
            </span>
          )}
        </div>
        {twitch && (
          <div className="flex items-start gap-2 rounded border border-purple-700 bg-purple-900/30 p-2 text-xs">
            <MessageSquare className="mt-0.5 h-4 w-4 shrink-0 text-purple-400" />
            <div>
              <div className="font-bold text-purple-300">IRC Direct Connection</div>
              <div className="text-slate-400">Twitchチャットに接続しました。OBSオーバーレイを表示できます。</div>
            </div>
          </div>
        )}
        <button
          className={cn(BUTTON, props.overlayEnabled && "border-emerald-500 bg-emerald-600 text-white")}
          data-overlay-toggle
          disabled={!props.canToggleOverlay}
          style={props.canToggleOverlay ? undefined : { opacity: 0.4 }}
          onClick={overlay.toggleOverlay}
        >
          {props.overlayEnabled ? (
            <>
              <MonitorUp className="h-4 w-4" /> OBS表示中 (ON)
            </>
          ) : (
            <>
              <MonitorOff className="h-4 w-4" /> OBS非表示 (OFF)
            </>
          )}
        </button>
        {!props.hasTemplate && <div className="text-[10px] text-rose-400">※テンプレートHTMLが未設定です</div>}
        <button className={BUTTON} onClick={overlay.openOverlaySettings}>
          <Settings2 className="h-4 w-4" /> OVERLAY SETTINGS
        </button>
        <button className={cn(BUTTON, "text-rose-300")} data-chat-clear onClick={props.onClear}>
          <Trash2 className="h-4 w-4" /> CLEAR CHAT
        </button>
      </div>
    </div>
  );
}
