// The page's named window events, each with one typed helper to send and one
// to listen. Listeners return their own removal.

export type SceneId = "main_youtube" | "main_twitch" | "standby" | "intro" | "pause" | "outro";
export type Platform = "youtube" | "twitch";

export interface WindowEventDetails {
  "scene-change": string;
  "request-scene-change": string;
  "request-stream-toggle": undefined;
  "platform-change": Platform;
  "settings-updated": undefined;
  "mixer-presets-updated": Record<string, Record<string, { enabled?: boolean }>>;
  "obs-volume-meters": { inputName: string; inputLevelsMul: number[][] }[];
  "obs-volume-changed": { inputName: string; inputVolumeMul: number };
  "obs-mute-changed": { inputName: string; inputMuted: boolean };
}

export type WindowEventName = keyof WindowEventDetails;

export function sendWindowEvent<K extends WindowEventName>(name: K, detail?: WindowEventDetails[K]): void {
  if (detail === undefined) window.dispatchEvent(new Event(name));
  else window.dispatchEvent(new CustomEvent(name, { detail }));
}

export function onWindowEvent<K extends WindowEventName>(
  name: K,
  handler: (detail: WindowEventDetails[K]) => void,
): () => void {
  const listener = (event: Event) => handler((event as CustomEvent<WindowEventDetails[K]>).detail);
  window.addEventListener(name, listener);
  return () => window.removeEventListener(name, listener);
}
