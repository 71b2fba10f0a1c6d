// The stream profiles, the active one, and their two homes: profiles.json for
// the records and the credential storage for the stream keys (one entry per
// profile id). Loads once; saves the whole list after every change, in order.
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

export const streamKeyCredential = (profileId: string) => `streamKey:${profileId}`;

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
  // The key each credential entry is known to hold, so a save writes only changes.
  private readonly keysInStorage = new Map<string, string>();
  // Clear keys an earlier run left in profiles.json; each stays there until its
  // credential entry has been written, so a failing storage never loses a key.
  private readonly clearKeysInFile = new Map<string, string>();
  private saving: Promise<void> = Promise.resolve();
  private pendingSave: Promise<void> | undefined;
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

  addProfile = (fields: ProfileFields): Promise<void> =>
    this.change((list) => [...list, { ...fields, id: this.newId() }]);

  updateProfile = (id: string, fields: Partial<ProfileFields>): Promise<void> =>
    this.change((list) => list.map((p) => (p.id === id ? { ...p, ...fields, id } : p)));

  deleteProfile = (id: string): Promise<void> => this.change((list) => list.filter((p) => p.id !== id));

  // Resolves once the save of the latest change has ended; never rejects.
  private async change(apply: (list: StreamProfile[]) => StreamProfile[]): Promise<void> {
    // Changing the empty list before the stored one is known would replace it on save.
    if (this.loadState !== "ready") {
      if (this.loadState === "failed") this.loadState = "idle";
      await this.start();
    }
    this.publish({ ...this.state, profiles: apply(this.state.profiles) });
    if (this.loadState !== "ready") {
      console.error("Failed to save profiles:", new Error("profiles.json could not be read"));
      return;
    }
    return this.queueSave();
  }

  private async load(): Promise<void> {
    this.loadState = "loading";
    let profiles: StreamProfile[];
    try {
      const store = await this.deps.openStore();
      const read = readStoredProfiles(await store.get<unknown>(PROFILES_KEY), this.newId);
      if (read.dropped.length) console.warn("Ignored values of the wrong shape in profiles.json:", read.dropped);
      profiles = [];
      for (const profile of read.profiles) profiles.push({ ...profile, streamKey: await this.readKey(profile) });
    } catch (error) {
      console.error("Failed to load profiles:", error);
      this.loadState = "failed";
      return;
    }
    this.loadState = "ready";
    this.publish({ ...this.state, profiles });
  }

  // The credential entry's key; the file's clear key when the entry holds none.
  private async readKey(profile: StreamProfile): Promise<string> {
    const clearKey = profile.streamKey;
    if (clearKey) this.clearKeysInFile.set(profile.id, clearKey);
    try {
      const key = await this.deps.credentials.get(streamKeyCredential(profile.id));
      if (key) {
        this.keysInStorage.set(profile.id, key);
        return key;
      }
      if (!clearKey) console.warn("No stream key in the credential storage for profile:", profile.id);
    } catch (error) {
      console.error("Failed to load profiles:", error);
    }
    return clearKey;
  }

  // One save at a time; a save asked for while another waits joins it, and
  // each writes the list of the moment it starts.
  private queueSave(): Promise<void> {
    this.pendingSave ??= this.saving.then(() => {
      this.pendingSave = undefined;
      return this.persist(this.state.profiles);
    });
    this.saving = this.pendingSave;
    return this.pendingSave;
  }

  private async persist(profiles: StreamProfile[]): Promise<void> {
    try {
      const unwritten = await this.writeKeys(profiles);
      const records = profiles.map((profile) => {
        const clearKey = unwritten.has(profile.id) ? this.clearKeysInFile.get(profile.id) : undefined;
        return clearKey ? { ...storedRecord(profile), streamKey: clearKey } : storedRecord(profile);
      });
      const store = await this.deps.openStore();
      await store.set(PROFILES_KEY, records);
      await store.save();
      for (const id of [...this.clearKeysInFile.keys()]) if (!unwritten.has(id)) this.clearKeysInFile.delete(id);
    } catch (error) {
      console.error("Failed to save profiles:", error);
    }
  }

  // Brings the credential entries in line with the list; gives the ids whose
  // entry could not be written.
  private async writeKeys(profiles: StreamProfile[]): Promise<Set<string>> {
    const { credentials } = this.deps;
    const unwritten = new Set<string>();
    const wanted = new Map(profiles.map((p) => [p.id, p.streamKey]));
    for (const id of new Set([...this.keysInStorage.keys(), ...this.clearKeysInFile.keys(), ...wanted.keys()])) {
      const key = wanted.get(id) ?? "";
      if ((this.keysInStorage.get(id) ?? "") === key && !this.clearKeysInFile.has(id)) continue;
      try {
        if (key) await credentials.set(streamKeyCredential(id), key);
        else await credentials.delete(streamKeyCredential(id));
        if (key) this.keysInStorage.set(id, key);
        else this.keysInStorage.delete(id);
      } catch (error) {
        console.error("Failed to save profiles:", error);
        unwritten.add(id);
      }
    }
    return unwritten;
  }

  private publish(next: ProfileState): void {
    const state = withValidActive(next);
    if (state.profiles === this.state.profiles && state.activeProfileId === this.state.activeProfileId) return;
    this.state = state;
    for (const listener of [...this.listeners]) listener();
  }
}
