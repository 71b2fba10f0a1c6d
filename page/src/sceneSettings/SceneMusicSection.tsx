// ASSIGNED BACKGROUND MUSIC: the scene's song (fades, repeat) or playlist
// (repeat, shuffle), or the note that nothing is assigned.
import { Music } from "lucide-react";
import type { RepeatMode } from "../music/trackData";
import { INPUT } from "../settings/fields";
import { cn, CONTROL } from "../ui/classes";
import { SectionTitle } from "./SectionTitle";
import type { SceneSettingsForm } from "./useSceneSettings";

const REPEAT_CHOICES: [RepeatMode, string][] = [
  ["all", "ALL (全曲 / 無限ループ)"],
  ["one", "TRACK (1曲ループ)"],
  ["none", "NONE (リピートなし)"],
];
const LABEL = "text-[10px] font-bold tracking-widest text-slate-400";

function FadeSlider({
  id,
  label,
  value,
  onChange,
}: {
  id: string;
  label: string;
  value: number;
  onChange: (v: number) => void;
}) {
  return (
    <label className="flex flex-col gap-1">
      <span className={cn(LABEL, "flex justify-between")}>
        {label}
        <span className="font-mono text-emerald-400">{value}s</span>
      </span>
      <input
        id={id}
        type="range"
        min={0}
        max={10}
        step={0.5}
        value={value}
        className="accent-emerald-500"
        onChange={(e) => onChange(Number(e.target.value))}
      />
    </label>
  );
}

function RepeatChoice({ value, onChange }: { value: RepeatMode; onChange: (mode: RepeatMode) => void }) {
  return (
    <label className="flex flex-col gap-1">
      <span className={LABEL}>REPEAT MODE</span>
      <select
        id="scene-repeat-mode"
        className={cn(INPUT, "cursor-pointer appearance-none")}
        value={value}
        onChange={(e) => onChange(e.target.value as RepeatMode)}
      >
        {REPEAT_CHOICES.map(([mode, label]) => (
          <option key={mode} value={mode}>
            {label}
          </option>
        ))}
      </select>
    </label>
  );
}

function Switch({ on, onChange }: { on: boolean; onChange: (on: boolean) => void }) {
  return (
    <button
      id="scene-shuffle"
      role="switch"
      aria-checked={on}
      className={cn(CONTROL, "relative h-5 w-9 rounded-full", on ? "bg-emerald-500" : "bg-edge")}
      onClick={() => onChange(!on)}
    >
      <span
        className={cn("absolute top-0.5 h-4 w-4 rounded-full bg-white transition-all", on ? "left-4.5" : "left-0.5")}
      />
    </button>
  );
}

type Props = Pick<SceneSettingsForm, "assignment" | "songs" | "values" | "set">;

export default function SceneMusicSection({ assignment, songs, values, set }: Props) {
  const record = assignment?.type === "song" ? songs[assignment.id] : undefined;
  return (
    <section className="flex flex-col gap-3">
      <SectionTitle icon={Music}>ASSIGNED BACKGROUND MUSIC</SectionTitle>
      {!assignment && <p className="text-xs text-slate-500">BGM is not assigned to this scene.</p>}
      {assignment?.type === "playlist" && (
        <>
          <div className="text-sm text-slate-200">
            Playlist: <span className="font-bold">{assignment.id}</span>
          </div>
          <p className="text-[10px] text-amber-400">
            ※プレイリスト再生時は個別の曲に設定されたフェード設定が適用されます。
          </p>
          <RepeatChoice value={values.repeatMode} onChange={(mode) => set("repeatMode", mode)} />
          <div className="flex items-center justify-between">
            <span className={LABEL}>SHUFFLE (Playlist)</span>
            <Switch on={values.isShuffle} onChange={(on) => set("isShuffle", on)} />
          </div>
        </>
      )}
      {assignment?.type === "song" && (
        <>
          <div className="flex flex-col">
            <span className="truncate text-sm font-bold text-slate-200">{record?.title || assignment.id}</span>
            {record?.artist && <span className="truncate text-xs text-slate-400">{record.artist}</span>}
          </div>
          <div className="grid grid-cols-2 gap-3">
            <FadeSlider
              id="scene-fade-in"
              label="FADE IN (SEC)"
              value={values.fadeIn}
              onChange={(v) => set("fadeIn", v)}
            />
            <FadeSlider
              id="scene-fade-out"
              label="FADE OUT (SEC)"
              value={values.fadeOut}
              onChange={(v) => set("fadeOut", v)}
            />
          </div>
          <RepeatChoice value={values.repeatMode} onChange={(mode) => set("repeatMode", mode)} />
        </>
      )}
    </section>
  );
}
