import { shellCall } from "./core";

// One JSON store file in the application's data folder. Changes stay in
// memory until save().
export class Store {
  private constructor(readonly path: string) {}

  static async load(path: string): Promise<Store> {
    await shellCall<void>("store", "load", { path });
    return new Store(path);
  }

  get<T>(key: string): Promise<T | null> {
    return shellCall<T | null>("store", "get", { path: this.path, key });
  }
  set(key: string, value: unknown): Promise<void> {
    return shellCall<void>("store", "set", { path: this.path, key, value });
  }
  has(key: string): Promise<boolean> {
    return shellCall<boolean>("store", "has", { path: this.path, key });
  }
  delete(key: string): Promise<boolean> {
    return shellCall<boolean>("store", "delete", { path: this.path, key });
  }
  keys(): Promise<string[]> {
    return shellCall<string[]>("store", "keys", { path: this.path });
  }
  save(): Promise<void> {
    return shellCall<void>("store", "save", { path: this.path });
  }
}

// Opens the store file at `path` on the first call and shares it with every
// later one; a failed load is tried again by the next call.
export function storeFileOnce(path: string): () => Promise<Store> {
  let opened: Promise<Store> | undefined;
  return () =>
    (opened ??= Store.load(path).catch((error: unknown) => {
      opened = undefined;
      throw error;
    }));
}
