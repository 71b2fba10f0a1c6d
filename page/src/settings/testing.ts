// Fakes for the settings' tests: an in-memory settings file and a settings
// store loaded from one.
import type { Store } from "../shell/store";
import { SettingsStore } from "./settingsStore";

export class FakeStore implements Store {
  readonly path = "settings.json";
  readonly values = new Map<string, unknown>();
  saves = 0;
  failSave = false;
  failGet = false;

  constructor(initial: Record<string, unknown> = {}) {
    for (const [key, value] of Object.entries(initial)) this.values.set(key, value);
  }
  async get<T>(key: string): Promise<T | null> {
    if (this.failGet) throw new Error("store unreadable");
    return (this.values.has(key) ? this.values.get(key) : null) as T | null;
  }
  async set(key: string, value: unknown): Promise<void> {
    this.values.set(key, value);
  }
  async has(key: string): Promise<boolean> {
    return this.values.has(key);
  }
  async delete(key: string): Promise<boolean> {
    return this.values.delete(key);
  }
  async keys(): Promise<string[]> {
    return [...this.values.keys()];
  }
  async save(): Promise<void> {
    if (this.failSave) throw new Error("disk full");
    this.saves++;
  }
}

// A settings store over a fake file; `file` is what it reads and writes.
export class FakeSettings extends SettingsStore {
  opens = 0;
  constructor(readonly file: FakeStore) {
    super(async () => {
      this.opens++;
      return file;
    });
  }
}

export function fakeSettings(initial: Record<string, unknown> = {}): Promise<FakeSettings> {
  return new FakeSettings(new FakeStore(initial)).loaded();
}
