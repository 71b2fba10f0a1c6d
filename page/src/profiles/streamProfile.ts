// One stream profile and how its stored record in profiles.json is read back.
import { YOUTUBE_RTMP_INGEST_URL } from "../endpoints";

export interface StreamProfile {
  id: string;
  title: string;
  thumbnailUrl: string;
  scheduledStartTime: string;
  streamUrl: string;
  // Kept in the credential storage, never in profiles.json.
  streamKey: string;
  rtmpServer: string;
  isFixedKey: boolean;
  channelUrl: string;
}

export type ProfileFields = Omit<StreamProfile, "id">;

export const PROFILES_KEY = "profiles";

const TEXT_FIELDS = [
  "id",
  "title",
  "thumbnailUrl",
  "scheduledStartTime",
  "streamUrl",
  "streamKey",
  "rtmpServer",
  "channelUrl",
] as const satisfies readonly (keyof StreamProfile)[];

// The go-live flow's one-touch fixed-key profile; its empty id makes the
// editor add it as a new profile.
export function instantProfileTemplate(): StreamProfile {
  return {
    id: "",
    title: "【固定】YouTube 即時配信",
    thumbnailUrl: "",
    scheduledStartTime: "",
    streamUrl: "",
    streamKey: "",
    rtmpServer: YOUTUBE_RTMP_INGEST_URL,
    isFixedKey: true,
    channelUrl: "",
  };
}

export interface ReadProfiles {
  profiles: StreamProfile[];
  // Where the stored value had the wrong shape ("profiles[2].title"); never a value.
  dropped: string[];
}

// Reads the stored `profiles` value: a missing one is an empty list, a record
// that is no object is dropped, a field of the wrong type reads as its empty
// value, and a record without an id gets a fresh one so that it can be kept.
export function readStoredProfiles(stored: unknown, newId: () => string = () => crypto.randomUUID()): ReadProfiles {
  if (stored === null || stored === undefined) return { profiles: [], dropped: [] };
  if (!Array.isArray(stored)) return { profiles: [], dropped: [PROFILES_KEY] };
  const dropped: string[] = [];
  const profiles: StreamProfile[] = [];
  stored.forEach((record: unknown, index) => {
    const where = `${PROFILES_KEY}[${index}]`;
    if (!record || typeof record !== "object" || Array.isArray(record)) {
      dropped.push(where);
      return;
    }
    const fields = record as Record<string, unknown>;
    const profile = { isFixedKey: false } as StreamProfile;
    for (const key of TEXT_FIELDS) {
      const value = fields[key];
      if (typeof value === "string") profile[key] = value;
      else {
        profile[key] = "";
        if (value !== undefined && value !== null) dropped.push(`${where}.${key}`);
      }
    }
    if (typeof fields.isFixedKey === "boolean") profile.isFixedKey = fields.isFixedKey;
    else if (fields.isFixedKey !== undefined) dropped.push(`${where}.isFixedKey`);
    if (!profile.id) {
      profile.id = newId();
      dropped.push(`${where}.id`);
    }
    profiles.push(profile);
  });
  return { profiles, dropped };
}

// The record written to profiles.json: every field but the stream key.
export function storedRecord({ streamKey: _key, ...record }: StreamProfile): Omit<StreamProfile, "streamKey"> {
  return record;
}
