// The stream profiles, the active one, and their two homes: profiles.json for
// the records and the credential storage for the stream keys (one entry per
// profile id). Loads once; saves the whole list after every change, in order.
// A save either stores its change in both homes or in neither: then the list
// goes back to what they hold and the change's caller is told why.
import type { CredentialStorage } from "./credentialStorage";
import {
  readStoredProfiles,
  storedRecord,
  PROFILES_KEY,
  type ProfileFields,
  type StreamProfile,
} from "./streamProfile";

// What the profiles need of the shell's store file.
export interface ProfileStore {
  get<T>(key: string): Promise<T | null>;
  set(key: string, value: unknown): Promise<void>;
  save(): Promise<void>;
}

const STREAM_KEY_PREFIX = "streamKey:";
export const streamKeyCredential = (profileId: string) => `${STREAM_KEY_PREFIX}${profileId}`;

// null once the change is stored; otherwise why it was not, for the user.
export type SaveResult = string | null;

export const KEY_NOT_SAVED_TEXT = "ストリームキーをキーリングに保存できませんでした";
export const FILE_NOT_SAVED_TEXT = "profiles.json を保存できませんでした";
export const FILE_NOT_READ_TEXT = "profiles.json を読み込めないため保存しませんでした";

export interface ProfileState {
  profiles: StreamProfile[];
  // Empty only while the list is empty.
  activeProfileId: string;
}

export interface ProfileDeps {
  openStore: () => Promise<ProfileStore>;
  credentials: CredentialStorage;
  newId?: () => string;
}

type LoadState = "idle" | "loading" | "ready" | "failed";
type Change = (list: StreamProfile[]) => StreamProfile[];

// A credential entry written by a save, and what it held before.
interface KeyWrite {
  id: string;
  before: string | undefined;
}

class SaveFailure extends Error {
  constructor(
    readonly shown: string,
    readonly cause: unknown,
  ) {
    super(shown);
  }
}

const reasonOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

// The active id names a profile of the list, the first one when it named none.
function withValidActive(state: ProfileState): ProfileState {
  const { profiles, activeProfileId } = state;
  const valid = profiles.some((p) => p.id === activeProfileId) ? activeProfileId : (profiles[0]?.id ?? "");
  return valid === activeProfileId ? state : { profiles, activeProfileId: valid };
}

export class ProfileLibrary {
  private state: ProfileState = { profiles: [], activeProfileId: "" };
  private loadState: LoadState = "idle";
  private loading: Promise<void> | undefined;
  private readonly listeners = new Set<() => void>();
  // The list as profiles.json and the credential storage hold it.
  private stored: StreamProfile[] = [];
  // The changes made since, not yet stored, in order: the list shown is them
  // applied over `stored`.
  private unsaved: Change[] = [];
  // The key each credential entry is known to hold, so a save writes only changes.
  private readonly keysInStorage = new Map<string, string>();
  // Clear keys an earlier run left in profiles.json; each stays there until its
  // credential entry has been written, so a failing storage never loses a key.
  private readonly clearKeysInFile = new Map<string, string>();
  private saving: Promise<unknown> = Promise.resolve();
  private pendingSave: Promise<SaveResult> | undefined;
  private readonly newId: () => string;

  constructor(private readonly deps: ProfileDeps) {
    this.newId = deps.newId ?? (() => crypto.randomUUID());
  }

  getState = (): ProfileState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  // Reads the file once; later calls wait for the same read.
  start(): Promise<void> {
    if (this.loadState === "idle") this.loading = this.load();
    return this.loading ?? Promise.resolve();
  }

  setActiveProfileId = (id: string): void => this.publish({ ...this.state, activeProfileId: id });

  addProfile = (fields: ProfileFields): Promise<SaveResult> =>
    this.change((list) => [...list, { ...fields, id: this.newId() }]);

  updateProfile = (id: string, fields: Partial<ProfileFields>): Promise<SaveResult> =>
    this.change((list) => list.map((p) => (p.id === id ? { ...p, ...fields, id } : p)));

  deleteProfile = (id: string): Promise<SaveResult> => this.change((list) => list.filter((p) => p.id !== id));

  // Resolves once the save of the change has ended; never rejects.
  private async change(apply: Change): Promise<SaveResult> {
    // Changing the empty list before the stored one is known would replace it on save.
    if (this.loadState !== "ready") {
      if (this.loadState === "failed") this.loadState = "idle";
      await this.start();
    }
    if (this.loadState !== "ready") {
      console.error("Failed to save profiles:", new Error("profiles.json could not be read"));
      return FILE_NOT_READ_TEXT;
    }
    this.unsaved.push(apply);
    this.publish({ ...this.state, profiles: apply(this.state.profiles) });
    return this.queueSave();
  }

  private async load(): Promise<void> {
    this.loadState = "loading";
    let profiles: StreamProfile[];
    try {
      const store = await this.deps.openStore();
      const read = readStoredProfiles(await store.get<unknown>(PROFILES_KEY), this.newId);
      if (read.dropped.length) console.warn("Ignored values of the wrong shape in profiles.json:", read.dropped);
      profiles = this.withStoredKeys(read.profiles, await this.readKeys());
    } catch (error) {
      console.error("Failed to load profiles:", error);
      this.loadState = "failed";
      return;
    }
    this.loadState = "ready";
    this.stored = profiles;
    this.publish({ ...this.state, profiles });
  }

  // Every stream key entry in one search, whatever the number of profiles; a
  // storage that cannot be searched reads as holding none (logged).
  private async readKeys(): Promise<Map<string, string>> {
    const keys = new Map<string, string>();
    try {
      const found = await this.deps.credentials.search(STREAM_KEY_PREFIX);
      for (const [name, key] of Object.entries(found)) if (key) keys.set(name.slice(STREAM_KEY_PREFIX.length), key);
    } catch (error) {
      console.error("Failed to load profiles:", error);
    }
    return keys;
  }

  // Each profile with its entry's key; the file's clear key when it has none.
  private withStoredKeys(profiles: StreamProfile[], keys: Map<string, string>): StreamProfile[] {
    let keyless = 0;
    const merged = profiles.map((profile) => {
      const clearKey = profile.streamKey;
      if (clearKey) this.clearKeysInFile.set(profile.id, clearKey);
      const key = keys.get(profile.id);
      if (key) {
        this.keysInStorage.set(profile.id, key);
        return { ...profile, streamKey: key };
      }
      if (!clearKey) keyless++;
      return profile;
    });
    if (keyless) console.warn("Profiles without a stream key in the credential storage:", keyless);
    return merged;
  }

  // One save at a time; a save asked for while another waits joins it, and
  // each writes the list of the moment it starts.
  private queueSave(): Promise<SaveResult> {
    this.pendingSave ??= this.saving.then(() => {
      this.pendingSave = undefined;
      this.unsaved = [];
      return this.persist(this.state.profiles);
    });
    this.saving = this.pendingSave;
    return this.pendingSave;
  }

  // Keys first, then the file; when either fails, the keys written are put
  // back, the file keeps what it held and the list shows what is stored.
  private async persist(profiles: StreamProfile[]): Promise<SaveResult> {
    const written: KeyWrite[] = [];
    try {
      const unwritten = await this.writeKeys(profiles, written);
      await this.writeFile(this.recordsOf(profiles, unwritten));
      for (const id of [...this.clearKeysInFile.keys()]) if (!unwritten.has(id)) this.clearKeysInFile.delete(id);
      this.stored = profiles;
      return null;
    } catch (error) {
      const failure = error instanceof SaveFailure ? error : new SaveFailure(FILE_NOT_SAVED_TEXT, error);
      console.error("Failed to save profiles:", failure.cause);
      await this.undoKeyWrites(written);
      const shown = this.unsaved.reduce((list, apply) => apply(list), this.stored);
      this.publish({ ...this.state, profiles: shown });
      return `${failure.shown}: ${reasonOf(failure.cause)}`;
    }
  }

  // The records for profiles.json; a clear key stays in its record while its
  // credential entry has not been written.
  private recordsOf(profiles: StreamProfile[], unwritten: Set<string>) {
    return profiles.map((profile) => {
      const clearKey = unwritten.has(profile.id) ? this.clearKeysInFile.get(profile.id) : undefined;
      return clearKey ? { ...storedRecord(profile), streamKey: clearKey } : storedRecord(profile);
    });
  }

  // A file that cannot be saved gets back the records it holds, so that a
  // reload of the page shows what is stored.
  private async writeFile(records: unknown[]): Promise<void> {
    const store = await this.deps.openStore();
    try {
      await store.set(PROFILES_KEY, records);
      await store.save();
    } catch (error) {
      await store.set(PROFILES_KEY, this.recordsOf(this.stored, new Set(this.clearKeysInFile.keys()))).catch(() => {});
      throw new SaveFailure(FILE_NOT_SAVED_TEXT, error);
    }
  }

  // Brings the credential entries in line with the list, noting each write in
  // `written`. A key the change gave that cannot be written fails the save; a
  // clear key of an earlier run that cannot be moved stays in the file, and
  // its id is in the answer.
  private async writeKeys(profiles: StreamProfile[], written: KeyWrite[]): Promise<Set<string>> {
    const unwritten = new Set<string>();
    const wanted = new Map(profiles.map((p) => [p.id, p.streamKey]));
    for (const id of new Set([...this.keysInStorage.keys(), ...this.clearKeysInFile.keys(), ...wanted.keys()])) {
      const key = wanted.get(id) ?? "";
      const before = this.keysInStorage.get(id);
      if ((before ?? "") === key && !this.clearKeysInFile.has(id)) continue;
      try {
        await this.putKey(id, key);
        written.push({ id, before });
      } catch (error) {
        const moving = key !== "" && this.clearKeysInFile.get(id) === key;
        if (!moving) throw new SaveFailure(KEY_NOT_SAVED_TEXT, error);
        console.error("Failed to save profiles:", error);
        unwritten.add(id);
      }
    }
    return unwritten;
  }

  // Latest first, each entry back to what it held; one that cannot be put
  // back is logged and its profile shows the key the entry now holds.
  private async undoKeyWrites(written: KeyWrite[]): Promise<void> {
    for (const { id, before } of written.reverse()) {
      try {
        await this.putKey(id, before ?? "");
      } catch (error) {
        console.error("Failed to put a stream key back:", error);
        const now = this.keysInStorage.get(id) ?? "";
        this.stored = this.stored.map((p) => (p.id === id ? { ...p, streamKey: now } : p));
      }
    }
  }

  // An empty key removes the entry.
  private async putKey(id: string, key: string): Promise<void> {
    const { credentials } = this.deps;
    if (key) await credentials.set(streamKeyCredential(id), key);
    else await credentials.delete(streamKeyCredential(id));
    if (key) this.keysInStorage.set(id, key);
    else this.keysInStorage.delete(id);
  }

  private publish(next: ProfileState): void {
    const state = withValidActive(next);
    if (state.profiles === this.state.profiles && state.activeProfileId === this.state.activeProfileId) return;
    this.state = state;
    for (const listener of [...this.listeners]) listener();
  }
}
