// The OBS start-up hotkey editor: modifiers in a fixed order, then one main key.
export const HOTKEY_MODIFIERS = ["Ctrl", "Alt", "Shift", "Win"] as const;
export type HotkeyModifier = (typeof HOTKEY_MODIFIERS)[number];

const isModifier = (part: string): part is HotkeyModifier => (HOTKEY_MODIFIERS as readonly string[]).includes(part);

function parts(hotkey: string): string[] {
  return hotkey === "" ? [] : hotkey.split("+");
}

export function mainKeyOf(hotkey: string): string {
  return parts(hotkey).find((part) => !isModifier(part)) ?? "";
}

export function hasModifier(hotkey: string, modifier: HotkeyModifier): boolean {
  return parts(hotkey).includes(modifier);
}

export function toggleHotkeyModifier(hotkey: string, modifier: HotkeyModifier): string {
  const current = parts(hotkey);
  const main = mainKeyOf(hotkey);
  const present = new Set(current.filter(isModifier));
  if (present.has(modifier)) present.delete(modifier);
  else present.add(modifier);
  const rebuilt: string[] = HOTKEY_MODIFIERS.filter((m) => present.has(m));
  if (main) rebuilt.push(main);
  return rebuilt.join("+");
}

const IGNORED_KEYS = new Set(["Control", "Alt", "Shift", "Meta", "Escape", "Tab", "Enter"]);

// The hotkey after a key press in the MAIN KEY field; null: the press changes nothing.
export function captureHotkeyKey(hotkey: string, key: string): string | null {
  if (IGNORED_KEYS.has(key)) return null;
  const mods = parts(hotkey).filter(isModifier);
  if (key === "Backspace" || key === "Delete") return mods.join("+");
  let name = key;
  if (name === " ") name = "Space";
  else if (name.length === 1) name = name.toUpperCase();
  return [...mods, name].join("+");
}
