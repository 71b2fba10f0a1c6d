import { useState, type ReactNode } from "react";
import { cn, CONTROL } from "../ui/classes";
import { PanelShownContext } from "./panelShown";
import PartBoundary from "./PartBoundary";

export type TabId = "mixer" | "player" | "chat";
const TABS: { id: TabId; label: string }[] = [
  { id: "mixer", label: "MIXER" },
  { id: "player", label: "PLAYER" },
  { id: "chat", label: "CHAT" },
];

// All panels stay mounted; only the selected one is displayed.
export default function Tabs({ panels }: { panels: Record<TabId, ReactNode> }) {
  const [selected, setSelected] = useState<TabId>("mixer");
  return (
    // Below the window height the page scrolls instead: a panel is never squeezed to nothing.
    <div className="flex min-h-[480px] flex-1 flex-col">
      <div className="flex border-b border-edge">
        {TABS.map(({ id, label }) => (
          <button
            key={id}
            data-tab={id}
            className={cn(
              CONTROL,
              "flex-1 py-2 text-xs font-black tracking-widest",
              selected === id ? "border-b-2 border-emerald-400 text-emerald-400" : "text-slate-500",
            )}
            onClick={() => setSelected(id)}
          >
            {label}
          </button>
        ))}
      </div>
      {TABS.map(({ id, label }) => (
        <div
          key={id}
          data-panel={id}
          // No scrollbar, as on the page's other scrollers: its overlay takes the clicks at the right edge.
          className="no-scrollbar min-h-0 flex-1 overflow-y-auto"
          style={{ display: selected === id ? undefined : "none" }}
        >
          <PanelShownContext.Provider value={selected === id}>
            <PartBoundary part={label}>{panels[id]}</PartBoundary>
          </PanelShownContext.Provider>
        </div>
      ))}
    </div>
  );
}
