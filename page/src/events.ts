// The page's named window events, each with its detail type, one typed helper
// to send and one to listen. Listeners return their own removal.
import type { MeterInput } from "./obs/messages";

// Which music volume control announced a change.
export type VolumeSource = "player" | "mixer";

export interface WindowEventDetails {
  // a scene id in lower case
  "scene-change": string;
  // "main" or a scene id
  "request-scene-change": string;
  "request-stream-toggle": undefined;
  // stop the stream if it is live; never starts one
  "request-stream-stop": undefined;
  "request-save-mixer-preset": string;
  "request-clear-mixer-preset": string;
  "stream-cleanup": undefined;
  // volume 0..100
  "bgm-volume-change": { volume: number; source: VolumeSource };
  "bgm-mute-change": { isMuted: boolean; source: VolumeSource };
  // OBS's InputVolumeChanged and InputMuteStateChanged data
  "obs-volume-changed": { inputName: string; inputVolumeMul: number };
  "obs-mute-changed": { inputName: string; inputMuted: boolean };
  // the inputs of OBS's InputVolumeMeters
  "obs-volume-meters": MeterInput[];
}

export type WindowEventName = keyof WindowEventDetails;

// An event without detail goes out as a plain Event.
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
