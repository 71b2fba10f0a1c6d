// The settings dialogs' building blocks: a titled section, a labelled field,
// a menu path hint and the shared input and button looks.
import { ClipboardPaste } from "lucide-react";
import type { ReactNode } from "react";
import { cn, CONTROL } from "../ui/classes";

export const INPUT =
  "min-w-0 rounded border border-edge bg-app px-2 py-1 text-sm text-slate-100 outline-none focus:border-emerald-500";
export const SMALL_BUTTON = cn(
  CONTROL,
  "shrink-0 rounded border border-edge px-2 text-xs text-slate-300 disabled:opacity-30",
);

export function MenuPath({ steps }: { steps: string[] }) {
  return <div className="text-[10px] text-slate-500">{steps.join(" ▶ ")}</div>;
}

interface FieldProps {
  label: string;
  children: ReactNode;
  highlight?: boolean;
  badge?: string;
  tag?: string;
}

export function Field({ label, children, highlight, badge, tag }: FieldProps) {
  return (
    <label className="flex flex-col gap-1">
      <span className="flex items-center gap-2 text-[10px] font-bold tracking-widest text-slate-400">
        <span className={highlight ? "animate-pulse text-amber-400" : ""}>{label}</span>
        {badge && <span className="rounded bg-amber-500/20 px-1 text-amber-400">{badge}</span>}
        {tag && <span className="rounded bg-app px-1 text-[9px] text-slate-500">{tag}</span>}
      </span>
      {children}
    </label>
  );
}

export function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-2">
      <h3 className="text-xs font-bold text-emerald-400">{title}</h3>
      {children}
    </section>
  );
}

function PasteButton({ onPaste }: { onPaste: () => void }) {
  return (
    <button
      type="button"
      className={cn(SMALL_BUTTON, "text-[10px]")}
      title="クリップボードから貼り付け"
      onClick={onPaste}
    >
      <ClipboardPaste size={12} className="inline" /> PASTE
    </button>
  );
}

interface PastableInputProps {
  value: string;
  onChange: (value: string) => void;
  onPaste: () => void;
  className?: string;
  id?: string;
  type?: "password";
  placeholder?: string;
}

// A text input that grows, with its PASTE button beside it.
export function PastableInput({ value, onChange, onPaste, className = INPUT, ...input }: PastableInputProps) {
  return (
    <div className="flex gap-1">
      <input {...input} className={cn(className, "flex-1")} value={value} onChange={(e) => onChange(e.target.value)} />
      <PasteButton onPaste={onPaste} />
    </div>
  );
}
