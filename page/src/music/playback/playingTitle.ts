// The music title that the main window's status bar shows: the scene player
// writes it, the status cell reads it; one value for the page's whole life.
import { useSyncExternalStore } from "react";

export interface StatusTitle {
  text: string;
  // while the track sounds
  lit: boolean;
}

export const NO_TITLE: StatusTitle = { text: "NO BGM SELECTED", lit: false };

export class TitleStore {
  private value = NO_TITLE;
  private readonly listeners = new Set<() => void>();

  get = () => this.value;

  subscribe = (listener: () => void) => {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  };

  set(next: StatusTitle) {
    if (next.text === this.value.text && next.lit === this.value.lit) return;
    this.value = next;
    for (const listener of this.listeners) listener();
  }
}

export const playingTitle = new TitleStore();

export const usePlayingTitle = () => useSyncExternalStore(playingTitle.subscribe, playingTitle.get, playingTitle.get);
