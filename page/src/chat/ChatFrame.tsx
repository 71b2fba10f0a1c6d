// A frame of the page's own for the chat list. The web view moves what a
// frame already shows when the frame scrolls and paints only what comes into
// view; an element that scrolls inside the page is painted again whole.
import { useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";

interface Props {
  className: string;
  children(frame: Window): ReactNode;
}

// The page's style rules, as text: the frame shares the page's origin.
function pageStyleText(): string {
  const rules: string[] = [];
  for (const sheet of document.styleSheets) {
    try {
      for (const rule of sheet.cssRules) rules.push(rule.cssText);
    } catch (error) {
      console.error("Failed to read a style sheet for the chat list:", error);
    }
  }
  return rules.join("\n");
}

// The first colour painted behind `element`: a frame that paints its own
// background is moved when it scrolls; a see-through one is painted again.
function backgroundBehind(element: Element): string {
  for (let at: Element | null = element; at; at = at.parentElement) {
    const color = getComputedStyle(at).backgroundColor;
    if (color !== "transparent" && color !== "rgba(0, 0, 0, 0)") return color;
  }
  return getComputedStyle(document.documentElement).backgroundColor;
}

// Gives the frame's empty document the page's styles and the text and
// background of the place the frame sits in.
function prepare(frame: HTMLIFrameElement, doc: Document): void {
  const style = doc.createElement("style");
  style.textContent = pageStyleText();
  doc.head.replaceChildren(style);
  const around = getComputedStyle(frame);
  const root = doc.documentElement.style;
  root.fontSize = getComputedStyle(document.documentElement).fontSize;
  root.background = backgroundBehind(frame);
  root.setProperty("scrollbar-width", "none");
  const body = doc.body.style;
  body.margin = "0";
  body.color = around.color;
  body.fontFamily = around.fontFamily;
  body.fontSize = around.fontSize;
  body.lineHeight = around.lineHeight;
}

// Renders `children` into the frame once its document is ready. A click in
// the frame is a click on the page too (it closes what a click outside
// closes).
export default function ChatFrame({ className, children }: Props) {
  const ref = useRef<HTMLIFrameElement>(null);
  const [frame, setFrame] = useState<Window | null>(null);
  useLayoutEffect(() => {
    const element = ref.current;
    const win = element?.contentWindow;
    if (!element || !win) return;
    const doc = win.document;
    prepare(element, doc);
    const forwardClick = () => window.dispatchEvent(new MouseEvent("click"));
    doc.addEventListener("click", forwardClick);
    setFrame(win);
    return () => {
      doc.removeEventListener("click", forwardClick);
      setFrame(null);
    };
  }, []);
  return (
    <>
      <iframe ref={ref} data-chat-frame title="chat" className={className} />
      {frame && createPortal(children(frame), frame.document.body)}
    </>
  );
}
