// What the profiles and the Twitch settings need of the credential storage,
// and the shell's storage behind it.
import { deleteCredential, getCredential, setCredential } from "../shell/credentials";

export interface CredentialStorage {
  get(name: string): Promise<string | null>;
  set(name: string, value: string): Promise<void>;
  delete(name: string): Promise<void>;
}

export const shellCredentials: CredentialStorage = { get: getCredential, set: setCredential, delete: deleteCredential };
