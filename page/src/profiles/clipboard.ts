// The system clipboard as text, through the web view.
export function readClipboardText(): Promise<string> {
  return navigator.clipboard.readText();
}
