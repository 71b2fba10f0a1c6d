// Choosing the overlay's template file: its path, and the chat width its
// `#chat-wrapper` rule declares.
import { detectChatWrapperWidth } from "./templateWidth";

export interface TemplateChoiceDeps {
  // One existing file, or null when the user cancelled.
  pickHtmlFile(): Promise<string | string[] | null>;
  readTextFile(path: string): Promise<string>;
}

export interface TemplateChoice {
  path: string;
  // null keeps the working copy's width.
  width: number | null;
}

export async function browseTemplate(deps: TemplateChoiceDeps): Promise<TemplateChoice | null> {
  let picked: string | string[] | null;
  try {
    picked = await deps.pickHtmlFile();
  } catch (error) {
    console.error("Failed to select template", error);
    return null;
  }
  if (typeof picked !== "string") return null;
  let width: number | null = null;
  try {
    width = detectChatWrapperWidth(await deps.readTextFile(picked));
    if (width !== null) console.log("Auto-detected chat width: " + width + "px");
  } catch (error) {
    console.error("Failed to read template for width parsing", error);
  }
  return { path: picked, width };
}
