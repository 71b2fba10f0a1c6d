// What the profiles and the Twitch settings need of the credential storage,
// and the shell's storage behind it.
import { deleteCredential, getCredential, searchCredentials, setCredential } from "../shell/credentials";

export interface CredentialStorage {
  get(name: string): Promise<string | null>;
  set(name: string, value: string): Promise<void>;
  delete(name: string): Promise<void>;
  // Every readable entry whose name starts with `prefix`, in one search;
  // entries the storage keeps locked are left out.
  search(prefix: string): Promise<Record<string, string>>;
}

export const shellCredentials: CredentialStorage = {
  get: getCredential,
  set: setCredential,
  delete: deleteCredential,
  search: searchCredentials,
};
