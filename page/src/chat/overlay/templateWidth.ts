// The chat width a template declares for `#chat-wrapper`, as the pattern
// /#chat-wrapper\s*\{[^}]*width:\s*(\d+)px/ finds it: inside the first rule
// body that follows the selector (up to its first "}"), the last "width:"
// with digits and "px" wins, "max-width:" and "min-width:" included.
// Searched block by block rather than with that pattern itself, whose
// backtracking over an unclosed rule grows with the square of the file.
const SELECTOR = /#chat-wrapper\s*\{/g;
const WIDTH = /width:\s*(\d+)px/g;

export function detectChatWrapperWidth(text: string): number | null {
  SELECTOR.lastIndex = 0;
  for (let opening = SELECTOR.exec(text); opening; opening = SELECTOR.exec(text)) {
    const bodyStart = SELECTOR.lastIndex;
    const close = text.indexOf("}", bodyStart);
    const bodyEnd = close === -1 ? text.length : close;
    const width = lastWidthIn(text.slice(bodyStart, bodyEnd));
    if (width !== null) return width;
    // Every later selector before this brace shares the same body end, so
    // it holds no width either: go on after the brace.
    if (close === -1) return null;
    SELECTOR.lastIndex = close + 1;
  }
  return null;
}

function lastWidthIn(body: string): number | null {
  let found: string | null = null;
  WIDTH.lastIndex = 0;
  for (let match = WIDTH.exec(body); match; match = WIDTH.exec(body)) {
    found = match[1] ?? found;
    // Matches may overlap ("width: 1width: 2px"); step one past the start.
    WIDTH.lastIndex = match.index + 1;
  }
  return found === null ? null : Number.parseInt(found, 10);
}
