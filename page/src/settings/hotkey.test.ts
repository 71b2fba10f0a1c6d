import { describe, expect, it } from "vitest";
import { captureHotkeyKey, mainKeyOf, toggleHotkeyModifier } from "./hotkey";

describe("hotkey editor", () => {
  it("keeps modifiers in the fixed order", () => {
    let hotkey = "Ctrl+O";
    hotkey = toggleHotkeyModifier(hotkey, "Shift");
    expect(hotkey).toBe("Ctrl+Shift+O");
    hotkey = toggleHotkeyModifier(hotkey, "Ctrl");
    expect(hotkey).toBe("Shift+O");
    expect(toggleHotkeyModifier("Win+A", "Ctrl")).toBe("Ctrl+Win+A");
    expect(toggleHotkeyModifier("", "Alt")).toBe("Alt");
  });

  it.each([
    ["a", "Alt+A"],
    [" ", "Alt+Space"],
    ["F5", "Alt+F5"],
    ["ArrowUp", "Alt+ArrowUp"],
    ["Backspace", "Alt"],
    ["Delete", "Alt"],
  ])("pressing %j with Alt set gives %s", (key, result) => {
    expect(captureHotkeyKey("Alt+Q", key)).toBe(result);
  });

  it.each(["Tab", "Enter", "Escape", "Control", "Alt", "Shift", "Meta"])("ignores %s", (key) => {
    expect(captureHotkeyKey("Alt+Q", key)).toBeNull();
  });

  it("shows the first part that is no modifier", () => {
    expect(mainKeyOf("Ctrl+Alt+O")).toBe("O");
    expect(mainKeyOf("Ctrl")).toBe("");
  });
});
