// Components read settings keys through these hooks: each re-renders only
// when the key it reads is written with a new value. Tests give their own store.
import { createContext, useContext, useMemo, useSyncExternalStore } from "react";
import { appSettings } from "./appSettings";
import type { DefaultedSettingsKey, SettingsKey } from "./keys";
import type { SettingsStore } from "./settingsStore";

const SettingsContext = createContext<SettingsStore>(appSettings);

export const SettingsStoreProvider = SettingsContext.Provider;

export function useSettingsStore(): SettingsStore {
  return useContext(SettingsContext);
}

export interface SettingSource<T> {
  subscribe(listener: () => void): () => void;
  read(): T;
}

// What useSyncExternalStore needs for one key: its listeners and its value.
export function settingSource<T>(store: SettingsStore, key: SettingsKey, read: () => T): SettingSource<T> {
  return { subscribe: (listener: () => void) => store.subscribe(key, listener), read };
}

function useSource<T>(source: SettingSource<T>): T {
  return useSyncExternalStore(source.subscribe, source.read, source.read);
}

// The stored value of `key`, or its default.
export function useSetting<K extends DefaultedSettingsKey>(key: K) {
  const store = useSettingsStore();
  return useSource(useMemo(() => settingSource(store, key, () => store.get(key)), [store, key]));
}

// The stored value of `key`, or undefined when none is stored.
export function useStoredSetting<K extends SettingsKey>(key: K) {
  const store = useSettingsStore();
  return useSource(useMemo(() => settingSource(store, key, () => store.stored(key)), [store, key]));
}
