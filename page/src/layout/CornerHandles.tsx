import { ArrowDownLeft, ArrowDownRight, ArrowUpLeft, ArrowUpRight } from "lucide-react";
import type { Corner } from "./frame";

const HANDLES: { corner: Corner; className: string; cursor: string; Icon: typeof ArrowUpLeft }[] = [
  { corner: "top-left", className: "top-0 left-0 h-6 w-6", cursor: "nwse-resize", Icon: ArrowUpLeft },
  { corner: "top-right", className: "top-0 right-0 h-2 w-2", cursor: "nesw-resize", Icon: ArrowUpRight },
  { corner: "bottom-left", className: "bottom-0 left-0 h-6 w-6", cursor: "nesw-resize", Icon: ArrowDownLeft },
  { corner: "bottom-right", className: "bottom-0 right-0 h-6 w-6", cursor: "nwse-resize", Icon: ArrowDownRight },
];

export default function CornerHandles({ onStart }: { onStart: (corner: Corner, e: React.MouseEvent) => void }) {
  return (
    <>
      {HANDLES.map(({ corner, className, cursor, Icon }) => (
        <div
          key={corner}
          data-corner={corner}
          className={`absolute z-50 flex items-center justify-center text-slate-600 ${className}`}
          style={{ cursor }}
          onMouseDown={(e) => onStart(corner, e)}
        >
          {corner !== "top-right" && <Icon size={12} />}
        </div>
      ))}
    </>
  );
}
