import { INPUT } from "../../settings/fields";
import { cn } from "../../ui/classes";
import { parseNumberField } from "./overlayEdits";

// A labelled whole-number field of the overlay dialog.
export default function NumberField(props: { label: string; value: number; name: string; onChange(v: number): void }) {
  return (
    <label className="flex flex-col gap-1">
      <span className="text-[10px] font-bold tracking-widest text-slate-400">{props.label}</span>
      <input
        type="number"
        data-overlay-field={props.name}
        className={cn(INPUT, "w-full")}
        value={props.value}
        onChange={(event) => props.onChange(parseNumberField(event.target.value))}
      />
    </label>
  );
}
