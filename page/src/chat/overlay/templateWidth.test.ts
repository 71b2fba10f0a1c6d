import { describe, expect, it } from "vitest";
import { detectChatWrapperWidth } from "./templateWidth";

// The pattern the detection stands for, run on small inputs only.
const PATTERN = /#chat-wrapper\s*\{[^}]*width:\s*(\d+)px/;
const byPattern = (text: string) => {
  const match = PATTERN.exec(text);
  return match ? Number(match[1]) : null;
};

const CASES: [string, string, number | null][] = [
  ["the width of the first rule", "<style>#chat-wrapper { width: 360px; }</style>", 360],
  ["no blank after the colon, a newline before the brace", "#chat-wrapper\n{\n  color: red;\n  width:480px\n}", 480],
  ["max-width inside the first rule", "#chat-wrapper { max-width: 300px; }", 300],
  ["the last width of the body wins", "#chat-wrapper { width: 360px; max-width: 500px; }", 500],
  ["only the first rule body counts", "#chat-wrapper { color: red; } #chat-wrapper { width: 360px; }", 360],
  ["a width after the closing brace is not the rule's", "#chat-wrapper { color: red; } p { width: 10px; }", null],
  ["no rule for #chat-wrapper", "<style>#chat { width: 360px; }</style>", null],
  ["a width in em is not taken", "#chat-wrapper { width: 20em; }", null],
  ["the selector without a rule body", "#chat-wrapper, .x { width: 360px; }", null],
  ["an unclosed rule reaches the end of the file", "#chat-wrapper { width: 250px;", 250],
  ["an unclosed rule without a width", "#chat-wrapper { color: red;", null],
  ["a later selector inside an unclosed body", "#chat-wrapper { color: red; #chat-wrapper { width: 5px", 5],
  ["overlapping width texts", "#chat-wrapper { width: 1width: 2px }", 2],
  ["digits not followed by px", "#chat-wrapper { width: 12 3px }", null],
];

describe("detectChatWrapperWidth", () => {
  it.each(CASES)("%s", (_name, text, width) => {
    expect(detectChatWrapperWidth(text)).toBe(width);
    expect(byPattern(text)).toBe(width);
  });

  it("comes through a large file full of unclosed rules", () => {
    const text = "#chat-wrapper { ".repeat(200_000) + "color: red;";
    expect(detectChatWrapperWidth(text)).toBeNull();
    expect(detectChatWrapperWidth(text + " width: 360px")).toBe(360);
  });
});
