import { Minus, Square, X } from "lucide-react";
import { appWindow } from "../shell/window";
import { cn, CONTROL } from "../ui/classes";

interface Props {
  portrait: boolean;
  onMaximize: (failureText?: string) => void;
  onMouseDown: (event: React.MouseEvent) => void;
}

export default function TitleBar({ portrait, onMaximize, onMouseDown }: Props) {
  const button = cn(
    CONTROL,
    "flex h-8 w-10 items-center justify-center text-slate-400 enabled:hover:bg-edge enabled:hover:text-white",
  );
  return (
    <div
      className="flex h-8 shrink-0 items-center justify-between bg-titlebar"
      onMouseDown={onMouseDown}
      onDoubleClick={(e) => {
        if (e.button === 0 && !(e.target as HTMLElement).closest("button")) {
          onMaximize("Failed to toggle maximize on double click");
        }
      }}
    >
      {/* Starts clear of the top-left resize handle. */}
      <span className="pointer-events-none pl-8 font-mono text-[10px] font-bold tracking-widest text-slate-500">
        PELMO TANDREL
      </span>
      <div className="flex">
        <button className={button} onClick={() => appWindow.minimize()} aria-label="minimize">
          <Minus size={14} />
        </button>
        <button
          className={cn(button, "disabled:opacity-30")}
          disabled={!portrait}
          title={portrait ? "最大化 / 元に戻す" : "横画面モニターでは最大化できません"}
          onClick={() => onMaximize()}
          aria-label="maximize"
        >
          <Square size={12} />
        </button>
        <button
          className={cn(button, "enabled:hover:bg-rose-600")}
          onClick={() => appWindow.close()}
          aria-label="close"
        >
          <X size={14} />
        </button>
      </div>
    </div>
  );
}
