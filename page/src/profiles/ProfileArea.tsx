// The MIXER tab's profile area until the go-live flow takes its place: the
// editor while it is open, the Twitch panel on Twitch, else a choice of the
// active profile with "追加" and "編集".
import { useEffect, useState } from "react";
import { onWindowEvent, type Platform } from "../events";
import { readSetting } from "../settings/keys";
import { settingsStore } from "../settings/settingsStore";
import TwitchPanel from "../twitch/TwitchPanel";
import { cn, CONTROL } from "../ui/classes";
import ProfileEditor from "./ProfileEditor";
import { useProfile } from "./ProfileProvider";
import type { StreamProfile } from "./streamProfile";

const BUTTON = cn(
  CONTROL,
  "rounded border border-edge px-2 py-1 text-[10px] font-bold text-slate-300 disabled:opacity-40",
);

function usePlatform(): Platform {
  const [platform, setPlatform] = useState<Platform>("youtube");
  useEffect(() => {
    let live = true;
    settingsStore()
      .then((store) => readSetting(store, "activePlatform"))
      .then((stored) => live && setPlatform(stored))
      .catch((error: unknown) => console.error("Failed to load activePlatform in StreamMixer", error));
    const stop = onWindowEvent("platform-change", setPlatform);
    return () => {
      live = false;
      stop();
    };
  }, []);
  return platform;
}

export default function ProfileArea() {
  const platform = usePlatform();
  const { profiles, activeProfileId, setActiveProfileId } = useProfile();
  // What the open editor edits; undefined while it is closed.
  const [editing, setEditing] = useState<StreamProfile | null | undefined>(undefined);
  const active = profiles.find((p) => p.id === activeProfileId) ?? null;

  if (editing !== undefined) return <ProfileEditor editTarget={editing} onClose={() => setEditing(undefined)} />;
  if (platform === "twitch") return <TwitchPanel />;
  return (
    <div data-part="profile-view" className="flex items-center gap-2 bg-panel p-3 font-mono text-slate-200">
      <span className="text-[10px] font-bold tracking-widest text-emerald-400">STREAM PROFILE</span>
      <select
        data-field="activeProfile"
        className="min-w-0 flex-1 rounded border border-edge bg-app px-2 py-1 text-xs"
        value={activeProfileId}
        onChange={(e) => setActiveProfileId(e.target.value)}
      >
        {profiles.length === 0 && <option value="">No profiles</option>}
        {profiles.map((p) => (
          <option key={p.id} value={p.id}>
            {p.title}
          </option>
        ))}
      </select>
      <button type="button" className={BUTTON} onClick={() => setEditing(null)}>
        追加
      </button>
      <button type="button" className={BUTTON} disabled={!active} onClick={() => setEditing(active)}>
        編集
      </button>
    </div>
  );
}
