// The page's one copy of settings.json: loaded once, read per key, written
// per change (memory at once, then the file saved). A save that fails puts
// the keys it wrote back to what the file holds, in memory and in the file's
// unsaved state, and rejects, so the caller can show the error.
import type { Store } from "../shell/store";
import {
  isStoredSetting,
  SETTINGS_DEFAULTS,
  SETTINGS_KEYS,
  type DefaultedSettingsKey,
  type SettingsKey,
  type SettingsValues,
} from "./keys";

export type SettingsFile = Pick<Store, "get" | "set" | "delete" | "save">;

// Keys to write; a key given as undefined is removed from the file.
export type SettingsPatch = { [K in SettingsKey]?: SettingsValues[K] | undefined };

type Listener = () => void;

export class SettingsStore {
  private opened: SettingsFile | undefined;
  private loading: Promise<this> | undefined;
  // What the page shows and what the file holds once saved, as read (unchecked).
  private readonly current = new Map<SettingsKey, unknown>();
  private readonly saved = new Map<SettingsKey, unknown>();
  private readonly listeners = new Map<SettingsKey, Set<Listener>>();
  // Writes go to the file one after the other, in the order they were made.
  private writes: Promise<void> = Promise.resolve();

  constructor(private readonly open: () => Promise<SettingsFile>) {}

  // Loads the file the first time; a failed load is tried again by the next call.
  loaded(): Promise<this> {
    this.loading ??= this.load().catch((error: unknown) => {
      this.loading = undefined;
      throw error;
    });
    return this.loading;
  }

  get isLoaded(): boolean {
    return this.opened !== undefined;
  }

  // The stored value of `key`, or its default (also before the load).
  get<K extends DefaultedSettingsKey>(key: K): (typeof SETTINGS_DEFAULTS)[K] {
    return (this.stored(key) ?? SETTINGS_DEFAULTS[key]) as (typeof SETTINGS_DEFAULTS)[K];
  }

  // The stored value of `key`, or undefined when none of its type is stored.
  stored<K extends SettingsKey>(key: K): SettingsValues[K] | undefined {
    const value = this.current.get(key);
    return isStoredSetting(key, value) ? value : undefined;
  }

  // Called on every write of `key` (also of the same value) and once the file is loaded.
  subscribe(key: SettingsKey, listener: Listener): () => void {
    let set = this.listeners.get(key);
    if (!set) this.listeners.set(key, (set = new Set()));
    set.add(listener);
    return () => void set.delete(listener);
  }

  set<K extends SettingsKey>(key: K, value: SettingsValues[K]): Promise<void> {
    return this.update({ [key]: value });
  }

  remove(key: SettingsKey): Promise<void> {
    return this.update({ [key]: undefined });
  }

  // Writes all keys of `patch` with one save of the file.
  async update(patch: SettingsPatch): Promise<void> {
    if (!this.isLoaded) await this.loaded();
    const entries = Object.entries(patch) as [SettingsKey, unknown][];
    for (const [key, value] of entries) this.show(key, value);
    const write = this.writes.then(() => this.write(entries));
    this.writes = write.catch(() => {});
    return write;
  }

  private async load(): Promise<this> {
    const file = await this.open();
    const values = await Promise.all(SETTINGS_KEYS.map((key) => file.get<unknown>(key)));
    SETTINGS_KEYS.forEach((key, i) => {
      const value = values[i] ?? undefined;
      this.current.set(key, value);
      this.saved.set(key, value);
    });
    this.opened = file;
    for (const key of SETTINGS_KEYS) this.notify(key);
    return this;
  }

  private async write(entries: [SettingsKey, unknown][]): Promise<void> {
    const file = this.opened!;
    try {
      for (const [key, value] of entries) await this.put(file, key, value);
      await file.save();
    } catch (error) {
      for (const [key, value] of entries) {
        const saved = this.saved.get(key);
        await this.put(file, key, saved).catch(() => {});
        // A newer change of the key, still to be written, stays shown.
        if (this.current.get(key) === value) this.show(key, saved);
      }
      throw error;
    }
    for (const [key, value] of entries) this.saved.set(key, value);
  }

  private put(file: SettingsFile, key: SettingsKey, value: unknown): Promise<unknown> {
    return value === undefined ? file.delete(key) : file.set(key, value);
  }

  private show(key: SettingsKey, value: unknown): void {
    this.current.set(key, value);
    this.notify(key);
  }

  private notify(key: SettingsKey): void {
    for (const listener of [...(this.listeners.get(key) ?? [])]) listener();
  }
}
