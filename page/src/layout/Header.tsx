import { ExternalLink, Radio, Settings, Tv } from "lucide-react";
import { MUSIC_SITE_URL, TWITCH_DASHBOARD_URL } from "../endpoints";
import type { Platform } from "../settings/keys";
import { openUrl } from "../shell/opener";
import { cn, CONTROL } from "../ui/classes";

interface Props {
  platform: Platform;
  studioUrl: string;
  onPlatform: (platform: Platform) => void;
  onSettings: () => void;
}

function open(url: string) {
  openUrl(url).catch((error: unknown) => console.error("Failed to open link:", error));
}

export default function Header({ platform, studioUrl, onPlatform, onSettings }: Props) {
  const youtube = platform === "youtube";
  const dashboardUrl = youtube ? studioUrl : TWITCH_DASHBOARD_URL;
  const dashboardTitle = youtube
    ? studioUrl
      ? "Open YouTube Studio"
      : "YouTube Studio URL is not set"
    : "Open Twitch Dashboard";
  // Below 640 px the platform buttons show their icons only.
  const switchButton = (active: boolean, color: string) =>
    cn(
      CONTROL,
      "flex items-center gap-1 rounded px-2 py-1 text-xs font-bold sm:px-3",
      active ? [color, "text-white"] : "text-slate-400",
    );
  const iconButton = cn(CONTROL, "shrink-0 rounded border border-edge bg-panel p-2 text-slate-300");
  return (
    <header className="flex items-center gap-2 border-b border-edge px-2 py-3 sm:gap-3 sm:px-4">
      {/* Steady: an endless pulse keeps the web view painting at rest, cores taken from OBS. */}
      <span className="h-2 w-2 shrink-0 rounded-full bg-emerald-400" />
      <button
        className={cn(
          CONTROL,
          "flex min-w-0 flex-col items-start rounded border border-edge bg-panel px-3 py-1 text-left",
        )}
        title="ブラウザで新しいBGMを探す"
        onClick={() => open(MUSIC_SITE_URL)}
      >
        <span className="max-w-full truncate text-xs font-bold text-slate-200">PELMO Soundcrate</span>
        <span className="flex items-center gap-1 whitespace-nowrap text-[10px] text-emerald-400">
          GET NEW BGM <ExternalLink size={10} />
        </span>
      </button>
      <div className="ml-auto flex shrink-0 rounded border border-edge bg-panel p-1">
        <button className={switchButton(youtube, "bg-rose-600")} title="YouTube" onClick={() => onPlatform("youtube")}>
          <Radio size={14} /> <span className="hidden sm:inline">YouTube</span>
        </button>
        <button className={switchButton(!youtube, "bg-purple-600")} title="Twitch" onClick={() => onPlatform("twitch")}>
          <Tv size={14} /> <span className="hidden sm:inline">Twitch</span>
        </button>
      </div>
      <button
        className={cn(iconButton, "disabled:opacity-30")}
        title={dashboardTitle}
        disabled={!dashboardUrl}
        onClick={() => open(dashboardUrl)}
      >
        <ExternalLink size={16} />
      </button>
      <button className={iconButton} onClick={onSettings} aria-label="settings">
        <Settings size={16} />
      </button>
    </header>
  );
}
