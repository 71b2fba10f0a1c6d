import { shellCall } from "./core";

// The platform's protected credential storage, by entry name.
export const getCredential = (name: string) => shellCall<string | null>("credentials", "get", { name });
export const setCredential = (name: string, value: string) => shellCall<void>("credentials", "set", { name, value });
export const deleteCredential = (name: string) => shellCall<void>("credentials", "delete", { name });
// {name: value} of the readable entries whose names start with `prefix`.
export const searchCredentials = (prefix: string) =>
  shellCall<Record<string, string>>("credentials", "search", { prefix });
