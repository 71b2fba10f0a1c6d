// Fakes for the music library's tests: a store file whose reads and saves
// can be held back or made to fail.
import type { TrackOps } from "./browserActions";
import { foldersChange, playlistsChange, sceneAssignmentChange, songMetadataChange } from "./libraryChanges";
import { createElement, type ReactNode } from "react";
import { DEFAULT_TRACK_DATA, type TrackData } from "./trackData";
import { TrackLibrary, type TrackStore } from "./trackLibrary";
import { TrackContext } from "./TrackProvider";

export class FakeTrackStore implements TrackStore {
  // What the file holds after each completed save, in order.
  readonly saved: Record<string, unknown>[] = [];
  readonly values = new Map<string, unknown>();
  failGet = false;
  failSave = false;
  // While set, every save waits for it before it completes.
  holdSaves: Promise<void> | undefined;

  constructor(initial: Record<string, unknown> = {}) {
    for (const [key, value] of Object.entries(initial)) this.values.set(key, structuredClone(value));
  }

  async get<T>(key: string): Promise<T | null> {
    if (this.failGet) throw new Error("track.json unreadable");
    return (this.values.has(key) ? structuredClone(this.values.get(key)) : null) as T | null;
  }

  async set(key: string, value: unknown): Promise<void> {
    this.values.set(key, structuredClone(value));
  }

  async save(): Promise<void> {
    const snapshot = Object.fromEntries([...this.values].map(([k, v]) => [k, structuredClone(v)]));
    await this.holdSaves;
    if (this.failSave) throw new Error("disk full");
    this.saved.push(snapshot);
  }

  // What the file holds now: the last completed save.
  get file(): Record<string, unknown> | undefined {
    return this.saved.at(-1);
  }
}

// A promise with its resolver, for holding fakes back.
export function gate(): { promise: Promise<void>; open: () => void } {
  let open = () => {};
  const promise = new Promise<void>((resolve) => (open = resolve));
  return { promise, open };
}

// A library over a fake file, reached as the browser reaches it: each
// `ops()` is one render's value, with the data of that moment.
export async function fakeLibrary(initial: Partial<TrackData> = {}) {
  const store = new FakeTrackStore(initial);
  const library = new TrackLibrary(async () => store);
  await library.start();
  const ops = (): TrackOps => ({
    trackData: library.getData(),
    updateSongMetadata: (id, fields) => library.change(songMetadataChange(id, fields)),
    setFolders: (folders) => library.change(foldersChange(folders)),
    updatePlaylists: (playlists) => library.change(playlistsChange(playlists)),
    updateSceneAssignment: (scene, assignment) => library.change(sceneAssignmentChange(scene, assignment)),
  });
  return { store, library, ops, data: () => library.getData() };
}

// Renders `children` with fixed library data; the operations change nothing.
export function WithTrackData({ data, children }: { data: Partial<TrackData>; children: ReactNode }) {
  const value: TrackOps = {
    trackData: { ...DEFAULT_TRACK_DATA, ...data },
    updateSongMetadata: async () => {},
    setFolders: async () => {},
    updatePlaylists: async () => {},
    updateSceneAssignment: async () => {},
  };
  return createElement(TrackContext.Provider, { value }, children);
}
