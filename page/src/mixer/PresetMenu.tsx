import { Save, X } from "lucide-react";
import { cn, CONTROL } from "../ui/classes";

interface Props {
  top: number;
  left: number;
  scene: string;
  hasPreset: boolean;
  onSave(): void;
  onClear(): void;
  onClose(): void;
}

const ITEM = cn(CONTROL, "flex w-full items-center gap-2 px-3 py-2 text-left text-xs font-bold hover:bg-app");

// The strips area's right-click menu for the current scene's preset; a click
// anywhere outside closes it.
export default function PresetMenu({ top, left, scene, hasPreset, onSave, onClear, onClose }: Props) {
  const choose = (action: () => void) => () => {
    onClose();
    action();
  };
  return (
    <>
      <div
        className="fixed inset-0 z-40"
        onClick={onClose}
        onContextMenu={(event) => {
          event.preventDefault();
          onClose();
        }}
      />
      <div
        role="menu"
        data-preset-menu
        className="fixed z-50 w-56 overflow-hidden rounded border border-indigo-500 bg-panel shadow-lg"
        style={{ top, left }}
      >
        <div className="border-b border-edge px-3 py-1.5 text-[10px] font-black tracking-widest text-indigo-300">
          {scene.toUpperCase()} PRESET
        </div>
        <button role="menuitem" data-preset-save className={ITEM} onClick={choose(onSave)}>
          <Save size={12} />
          {hasPreset ? "UPDATE PRESET" : "SAVE CURRENT STATE"}
        </button>
        {hasPreset && (
          <button role="menuitem" data-preset-clear className={cn(ITEM, "text-rose-400")} onClick={choose(onClear)}>
            <X size={12} />
            CLEAR PRESET
          </button>
        )}
      </div>
    </>
  );
}
