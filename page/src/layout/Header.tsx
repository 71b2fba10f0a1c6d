import { ExternalLink, Radio, Settings, Tv } from "lucide-react";
import { MUSIC_SITE_URL, TWITCH_DASHBOARD_URL } from "../endpoints";
import type { Platform } from "../events";
import { openUrl } from "../shell/opener";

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
  const switchButton = (active: boolean, color: string) =>
    `flex items-center gap-1 rounded px-3 py-1 text-xs font-bold ${active ? `${color} text-white` : "text-slate-400"}`;
  return (
    <header className="flex items-center gap-3 border-b border-edge px-4 py-3">
      {/* Steady: an endless pulse keeps the web view painting at rest, cores taken from OBS. */}
      <span className="h-2 w-2 rounded-full bg-emerald-400" />
      <button
        className="flex flex-col items-start rounded border border-edge bg-panel px-3 py-1 text-left"
        title="ブラウザで新しいBGMを探す"
        onClick={() => open(MUSIC_SITE_URL)}
      >
        <span className="text-xs font-bold text-slate-200">PELMO Soundcrate</span>
        <span className="flex items-center gap-1 text-[10px] text-emerald-400">
          GET NEW BGM <ExternalLink size={10} />
        </span>
      </button>
      <div className="ml-auto flex rounded border border-edge bg-panel p-1">
        <button className={switchButton(youtube, "bg-rose-600")} onClick={() => onPlatform("youtube")}>
          <Radio size={14} /> YouTube
        </button>
        <button className={switchButton(!youtube, "bg-purple-600")} onClick={() => onPlatform("twitch")}>
          <Tv size={14} /> Twitch
        </button>
      </div>
      <button
        className="rounded border border-edge bg-panel p-2 text-slate-300 disabled:opacity-30"
        title={dashboardTitle}
        disabled={!dashboardUrl}
        onClick={() => open(dashboardUrl)}
      >
        <ExternalLink size={16} />
      </button>
      <button className="rounded border border-edge bg-panel p-2 text-slate-300" onClick={onSettings} aria-label="settings">
        <Settings size={16} />
      </button>
    </header>
  );
}
