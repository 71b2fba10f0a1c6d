// Fakes for the profiles' tests: a profiles.json and a credential storage
// that record what reaches them and can be made to fail.
import { createElement, type ReactNode } from "react";
import type { CredentialStorage } from "./credentialStorage";
import type { ProfileStore } from "./profileLibrary";
import { ProfileContext, type ProfileContextValue } from "./ProfileProvider";
import type { StreamProfile } from "./streamProfile";

export class FakeProfileStore implements ProfileStore {
  // What the file holds after each completed save, in order.
  readonly saved: Record<string, unknown>[] = [];
  readonly values = new Map<string, unknown>();
  failGet = false;
  failSave = false;

  constructor(initial: Record<string, unknown> = {}) {
    for (const [key, value] of Object.entries(initial)) this.values.set(key, structuredClone(value));
  }
  async get<T>(key: string): Promise<T | null> {
    if (this.failGet) throw new Error("profiles.json unreadable");
    return (this.values.has(key) ? structuredClone(this.values.get(key)) : null) as T | null;
  }
  async set(key: string, value: unknown): Promise<void> {
    this.values.set(key, structuredClone(value));
  }
  async save(): Promise<void> {
    if (this.failSave) throw new Error("disk full");
    this.saved.push(Object.fromEntries([...this.values].map(([k, v]) => [k, structuredClone(v)])));
  }
  // What the file holds now: the last completed save.
  get file(): Record<string, unknown> | undefined {
    return this.saved.at(-1);
  }
}

export class FakeCredentials implements CredentialStorage {
  readonly entries = new Map<string, string>();
  // Entry names whose reads or writes fail.
  readonly unreadable = new Set<string>();
  failWrites = false;
  failSearch = false;
  // How many single reads and searches reached the storage.
  reads = 0;
  searches = 0;

  constructor(initial: Record<string, string> = {}) {
    for (const [name, value] of Object.entries(initial)) this.entries.set(name, value);
  }
  async get(name: string): Promise<string | null> {
    this.reads++;
    if (this.unreadable.has(name)) throw `cannot read credential \`${name}\`: locked`;
    return this.entries.get(name) ?? null;
  }
  async set(name: string, value: string): Promise<void> {
    if (this.failWrites) throw `cannot store credential \`${name}\`: locked`;
    this.entries.set(name, value);
  }
  async delete(name: string): Promise<void> {
    if (this.failWrites) throw `cannot delete credential \`${name}\`: locked`;
    this.entries.delete(name);
  }
  // The unreadable entries are left out, as a locked one is.
  async search(prefix: string): Promise<Record<string, string>> {
    this.searches++;
    if (this.failSearch) throw `cannot search credentials \`${prefix}*\`: no answer`;
    return Object.fromEntries(
      [...this.entries].filter(([name]) => name.startsWith(prefix) && !this.unreadable.has(name)),
    );
  }
}

// A full profile with the given fields over empty ones.
export function profile(fields: Partial<StreamProfile> & { id: string }): StreamProfile {
  return {
    title: "",
    thumbnailUrl: "",
    scheduledStartTime: "",
    streamUrl: "",
    streamKey: "",
    rtmpServer: "",
    isFixedKey: false,
    channelUrl: "",
    ...fields,
  };
}

// Renders `children` with fixed profiles; the operations change nothing.
export function WithProfiles({
  profiles,
  activeProfileId = profiles[0]?.id ?? "",
  children,
}: {
  profiles: StreamProfile[];
  activeProfileId?: string;
  children: ReactNode;
}) {
  const value: ProfileContextValue = {
    profiles,
    activeProfileId,
    setActiveProfileId: () => {},
    addProfile: async () => null,
    updateProfile: async () => null,
    deleteProfile: async () => null,
  };
  return createElement(ProfileContext.Provider, { value }, children);
}
