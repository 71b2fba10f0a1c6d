// The stream profiles as a React context: ProfileProvider holds them,
// useProfile reads and changes them.
import { createContext, useContext, useEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from "react";
import { PROFILES_FILE } from "../settings/keys";
import { storeFileOnce } from "../shell/store";
import { shellCredentials, type CredentialStorage } from "./credentialStorage";
import { ProfileLibrary, type ProfileStore, type SaveResult } from "./profileLibrary";
import type { ProfileFields, StreamProfile } from "./streamProfile";

export type { ProfileFields, StreamProfile } from "./streamProfile";
export type { SaveResult } from "./profileLibrary";

export interface ProfileContextValue {
  profiles: StreamProfile[];
  activeProfileId: string;
  setActiveProfileId(id: string): void;
  // Each resolves once its save has ended, with null when the change is
  // stored or else why it is not (the list then shows what is stored); none
  // rejects.
  addProfile(fields: ProfileFields): Promise<SaveResult>;
  updateProfile(id: string, fields: Partial<ProfileFields>): Promise<SaveResult>;
  deleteProfile(id: string): Promise<SaveResult>;
}

// Exported for tests that render a part with fixed profiles.
export const ProfileContext = createContext<ProfileContextValue | null>(null);

// The shell's profiles.json, loaded once.
const openProfilesFile: () => Promise<ProfileStore> = storeFileOnce(PROFILES_FILE);

interface Props {
  children: ReactNode;
  // The store file and the credential storage; tests pass fakes.
  openStore?: () => Promise<ProfileStore>;
  credentials?: CredentialStorage;
}

export function ProfileProvider({ children, openStore = openProfilesFile, credentials = shellCredentials }: Props) {
  const [lib] = useState(() => new ProfileLibrary({ openStore, credentials }));
  const state = useSyncExternalStore(lib.subscribe, lib.getState, lib.getState);

  useEffect(() => void lib.start(), [lib]);

  const value = useMemo<ProfileContextValue>(
    () => ({
      ...state,
      setActiveProfileId: lib.setActiveProfileId,
      addProfile: lib.addProfile,
      updateProfile: lib.updateProfile,
      deleteProfile: lib.deleteProfile,
    }),
    [lib, state],
  );
  return <ProfileContext.Provider value={value}>{children}</ProfileContext.Provider>;
}

export function useProfile(): ProfileContextValue {
  const value = useContext(ProfileContext);
  if (!value) throw new Error("useProfile must be used within a ProfileProvider");
  return value;
}
