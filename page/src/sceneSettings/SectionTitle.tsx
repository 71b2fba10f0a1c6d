import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";

// A section heading of the scene settings dialog, with its icon.
export function SectionTitle({ icon: Icon, children }: { icon?: LucideIcon; children: ReactNode }) {
  return (
    <h3 className="flex items-center gap-2 text-xs font-bold tracking-widest text-emerald-400">
      {Icon && <Icon size={14} />}
      {children}
    </h3>
  );
}
