// The music library's data and its one store file: load once, then save the
// whole data after every change, in change order.
import { migrateLegacySceneIds } from "./migration";
import { DEFAULT_TRACK_DATA, readTrackData, TRACK_KEYS, type TrackData, type TrackKey } from "./trackData";

// What the library needs of the shell's store file.
export interface TrackStore {
  get<T>(key: string): Promise<T | null>;
  set(key: string, value: unknown): Promise<void>;
  save(): Promise<void>;
}

export type TrackChange = (data: TrackData) => TrackData;

// The keys written back after a migration, in this order.
const MIGRATED_KEYS: TrackKey[] = ["songs", "sceneAssignments", "playlists", "folders"];

type LoadState = "idle" | "loading" | "ready" | "failed";

export class TrackLibrary {
  private data: TrackData = DEFAULT_TRACK_DATA;
  private state: LoadState = "idle";
  // Changes made before the stored data is known, replayed over it once read:
  // saving them on the defaults would replace the user's whole library.
  private held: TrackChange[] = [];
  private readonly listeners = new Set<() => void>();
  private saving: Promise<void> = Promise.resolve();
  private saveQueued = false;
  private firstLoad: Promise<void> | undefined;

  constructor(private readonly openStore: () => Promise<TrackStore>) {}

  getData = (): TrackData => this.data;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  // Reads the file once; later calls wait for the same read.
  start(): Promise<void> {
    this.firstLoad ??= this.load();
    return this.firstLoad;
  }

  // Applies a change to the newest data and saves it in the background.
  change(change: TrackChange): Promise<void> {
    this.publish(change(this.data));
    if (this.state === "ready") this.queueSave();
    else {
      this.held.push(change);
      // A failed read is tried again when there is something to keep.
      if (this.state === "failed") void this.load();
    }
    return Promise.resolve();
  }

  // Resolves once every save asked for so far has been tried.
  settled(): Promise<void> {
    return this.saving;
  }

  private async load(): Promise<void> {
    this.state = "loading";
    let loaded: TrackData;
    try {
      const store = await this.openStore();
      const stored: Partial<Record<TrackKey, unknown>> = {};
      for (const key of TRACK_KEYS) stored[key] = await store.get<unknown>(key);
      const read = readTrackData(stored);
      if (read.dropped.length) console.warn("Ignored values of the wrong shape in track.json:", read.dropped);
      const migrated = migrateLegacySceneIds(read.data);
      loaded = migrated.data;
      if (migrated.changed) await this.writeMigration(store, loaded);
    } catch (error) {
      console.error("Failed to load track.json:", error);
      this.state = "failed";
      return;
    }
    const held = this.held;
    this.held = [];
    this.state = "ready";
    this.publish(held.reduce((data, change) => change(data), loaded));
    if (held.length) this.queueSave();
  }

  // The migrated data is kept in the page even when writing it back fails.
  private async writeMigration(store: TrackStore, data: TrackData): Promise<void> {
    try {
      for (const key of MIGRATED_KEYS) await store.set(key, data[key]);
      await store.save();
    } catch (error) {
      console.error("Failed to load track.json:", error);
    }
  }

  // One save at a time; a save asked for while one runs writes the data of
  // that moment or later, so the last one to finish holds the latest change.
  private queueSave(): void {
    if (this.saveQueued) return;
    this.saveQueued = true;
    this.saving = this.saving.then(async () => {
      this.saveQueued = false;
      const data = this.data;
      try {
        const store = await this.openStore();
        for (const key of TRACK_KEYS) await store.set(key, data[key]);
        await store.save();
      } catch (error) {
        console.error("Failed to save track.json:", error);
      }
    });
  }

  private publish(data: TrackData): void {
    if (data === this.data) return;
    this.data = data;
    for (const listener of [...this.listeners]) listener();
  }
}
