import { Save, X } from "lucide-react";
import { Field, INPUT } from "../settings/fields";
import { cn, CONTROL } from "../ui/classes";
import type { EditorValues } from "./browserActions";
import { formatGain, SCENE_LABELS } from "./browserRules";
import type { TrackItem } from "./trackData";

interface Props {
  track: TrackItem;
  values: EditorValues;
  onChange: (values: EditorValues) => void;
  onGain: (volumeDb: number) => void;
  onSave: () => void;
  onClose: () => void;
}

function Slider(props: {
  label: string;
  shown: string;
  hint: string;
  min: number;
  max: number;
  step: number;
  value: number;
  name: string;
  onChange: (value: number) => void;
}) {
  return (
    <Field label={props.label}>
      <div className="flex items-center gap-2">
        <input
          type="range"
          data-editor={props.name}
          className="min-w-0 flex-1 cursor-pointer accent-emerald-500"
          min={props.min}
          max={props.max}
          step={props.step}
          value={props.value}
          onChange={(e) => props.onChange(Number(e.target.value))}
        />
        <span className="w-14 shrink-0 text-right font-mono text-xs text-slate-200">{props.shown}</span>
      </div>
      <span className="text-[10px] text-slate-500">{props.hint}</span>
    </Field>
  );
}

const FADES: ["fadeIn" | "fadeOut", string, string][] = [
  ["fadeIn", "FADE IN (SEC)", "シーン遷移時の自動IN時間"],
  ["fadeOut", "FADE OUT (SEC)", "シーン遷移時の自動OUT時間"],
];
const WIDE_INPUT = cn(INPUT, "w-full");
const BACKDROP =
  "absolute inset-0 z-40 flex items-start justify-center overflow-y-auto bg-black/60 p-2 backdrop-blur-sm sm:p-6";

// The dialog that sets a song's display title, artist, memo, scene, fades and gain.
export default function TrackEditor({ track, values, onChange, onGain, onSave, onClose }: Props) {
  const set = <K extends keyof EditorValues>(key: K, value: EditorValues[K]) => onChange({ ...values, [key]: value });
  return (
    <div className={BACKDROP}>
      <div id="track-editor" className="flex w-full max-w-md flex-col gap-3 rounded-lg border border-edge bg-panel p-4">
        <div className="flex items-start justify-between gap-2">
          <div className="min-w-0">
            <h2 className="text-sm font-black tracking-widest">EDIT TRACK METADATA</h2>
            <div className="truncate text-xs text-slate-400">{track.name}</div>
          </div>
          <button
            className={cn(CONTROL, "rounded p-1 enabled:hover:bg-edge")}
            aria-label="close editor"
            onClick={onClose}
          >
            <X size={16} />
          </button>
        </div>
        <Field label="TRACK TITLE">
          <input
            data-editor="title"
            className={WIDE_INPUT}
            placeholder={track.name}
            value={values.title}
            onChange={(e) => set("title", e.target.value)}
          />
        </Field>
        <Field label="ARTIST">
          <input
            data-editor="artist"
            className={WIDE_INPUT}
            placeholder="Unknown Artist"
            value={values.artist}
            onChange={(e) => set("artist", e.target.value)}
          />
        </Field>
        <Field label="SCENE ASSIGNMENT">
          <select
            data-editor="scene"
            className={cn(WIDE_INPUT, "cursor-pointer appearance-none")}
            value={values.sceneAssign}
            onChange={(e) => set("sceneAssign", e.target.value)}
          >
            <option value="">Unassigned</option>
            {SCENE_LABELS.map(([scene, label]) => (
              <option key={scene} value={scene}>
                {label}
              </option>
            ))}
          </select>
        </Field>
        <Field label="NOTE / MEMO">
          <textarea
            data-editor="note"
            className={cn(WIDE_INPUT, "h-20 resize-none")}
            placeholder="明るい、ループ向き、イントロ短い 等..."
            value={values.note}
            onChange={(e) => set("note", e.target.value)}
          />
        </Field>
        <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
          {FADES.map(([key, label, hint]) => (
            <Slider
              key={key}
              name={key}
              label={label}
              shown={`${values[key]}s`}
              hint={hint}
              min={0}
              max={10}
              step={0.5}
              value={values[key]}
              onChange={(v) => set(key, v)}
            />
          ))}
        </div>
        <Slider
          name="volumeAdjust"
          label="VOLUME ADJUST (dB)"
          shown={formatGain(values.volumeAdjust)}
          hint="曲単体の相対的な音量補正"
          min={-20}
          max={10}
          step={1}
          value={values.volumeAdjust}
          onChange={(v) => {
            set("volumeAdjust", v);
            onGain(v);
          }}
        />
        <button
          data-editor="save"
          className={cn(
            CONTROL,
            "flex items-center justify-center gap-2 rounded bg-emerald-600 py-2 text-sm font-bold text-white",
          )}
          onClick={onSave}
        >
          <Save size={14} /> SAVE
        </button>
      </div>
    </div>
  );
}
