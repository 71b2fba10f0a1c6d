// The pieces the profile editor and the Twitch panel share: the PASTE
// button, a labelled field and the input look.
import { Clipboard } from "lucide-react";
import type { ReactNode } from "react";
import { cn, CONTROL } from "../ui/classes";

export const FIELD_INPUT =
  "min-w-0 flex-1 rounded border border-edge bg-app px-2 py-1.5 text-xs text-slate-100 outline-none " +
  "placeholder:text-slate-600 focus:border-emerald-500";

export function PasteButton({ onPaste, field }: { onPaste: () => void; field: string }) {
  return (
    <button
      type="button"
      data-paste={field}
      title="クリップボードから貼り付け"
      className={cn(
        CONTROL,
        "flex shrink-0 items-center gap-1 rounded border border-edge px-2 text-[10px] font-bold text-slate-300",
      )}
      onClick={onPaste}
    >
      <Clipboard size={12} /> PASTE
    </button>
  );
}

// A label with its small-capitals English name and an optional mark.
export function FieldLabel({ label, name, mark }: { label: string; name: string; mark?: string }) {
  return (
    <span className="text-[10px] font-bold text-slate-400">
      {label}
      <span className="text-[9px] tracking-widest text-slate-500 uppercase">({name})</span>
      {mark && <span className="ml-1 text-amber-400">{mark}</span>}
    </span>
  );
}

// A hint line of pieces joined by "▶", the first one coloured.
export function HintLine({ lead, leadClass, text }: { lead: string; leadClass: string; text: string }) {
  return (
    <div className="flex items-center gap-1 text-[10px] text-slate-500">
      <span className={leadClass}>{lead}</span>
      <span>▶</span>
      <span>{text}</span>
    </div>
  );
}

export function Box({ children, className }: { children: ReactNode; className?: string }) {
  return (
    <div className={cn("flex flex-col gap-2 rounded border border-edge bg-app/60 p-3", className)}>{children}</div>
  );
}

interface ActionButtonProps {
  action: string;
  disabled: boolean;
  onClick: () => void;
  children: ReactNode;
  // Size and place; the colour is emerald unless it names another.
  className: string;
}

export function ActionButton({ action, disabled, onClick, children, className }: ActionButtonProps) {
  return (
    <button
      type="button"
      data-action={action}
      disabled={disabled}
      className={cn(
        CONTROL,
        "flex items-center gap-1 rounded bg-emerald-600 font-bold text-white disabled:opacity-40",
        className,
      )}
      onClick={onClick}
    >
      {children}
    </button>
  );
}
