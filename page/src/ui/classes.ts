import { twMerge } from "tailwind-merge";

// Joins class lists; of two utilities for one property the later one stays,
// so a variant's colour never loses to a base colour by stylesheet order.
export const cn = twMerge;

// Every clickable control: a hand cursor, lighter under the pointer, pressed
// in while held; a disabled one reacts to none of it.
export const CONTROL =
  "cursor-pointer transition enabled:hover:brightness-125 " +
  "enabled:active:translate-y-px enabled:active:brightness-90 disabled:cursor-not-allowed";

// A small round state light, and the look of one that is lit.
export const DOT = "h-2 w-2 shrink-0 rounded-full";
export const LIT_DOT = "bg-emerald-400 shadow-[0_0_6px] shadow-emerald-400";

// What changes while nothing else does (a blinking lamp, a running clock, a
// bar) sits out of the flow in a box of its own size. Painting on the CPU,
// WebKit repaints a change of a box in the flow from that box down to the
// bottom of its scrolling panel and across its whole width; out of the flow
// it repaints only the box. The box keeps the room, the content takes it.
export const OWN_BOX = "relative inline-block shrink-0";
export const IN_OWN_BOX = "absolute inset-0";
