// The OBS link's state and polled figures as an external store. Components
// read one member or one figure through useSyncExternalStore, so a poll twice
// a second re-renders what shows a changed value and nothing else.
import type { ObsStats } from "./health";
import { INITIAL_LINK_STATE, type ObsLinkState } from "./obsLink";

function sameStats(a: ObsStats, b: ObsStats): boolean {
  return (Object.keys(a) as (keyof ObsStats)[]).every((key) => Object.is(a[key], b[key]));
}

function sameList(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((name, i) => name === b[i]);
}

// Whether `next` shows the same as `old` for one member.
function sameMember<K extends keyof ObsLinkState>(key: K, old: ObsLinkState[K], next: ObsLinkState[K]): boolean {
  if (key === "obsStats") return sameStats(old as ObsStats, next as ObsStats);
  if (key === "audioInputs") return sameList(old as string[], next as string[]);
  return Object.is(old, next);
}

export class ObsStore {
  private state: ObsLinkState = INITIAL_LINK_STATE;
  private readonly listeners = new Set<() => void>();

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly get = (): ObsLinkState => this.state;

  // Members equal to what is held keep their old value (and object), so their
  // readers see no change; listeners hear only of a real one.
  apply(patch: Partial<ObsLinkState>): void {
    let next: ObsLinkState | undefined;
    for (const key of Object.keys(patch) as (keyof ObsLinkState)[]) {
      const value = patch[key];
      if (value === undefined || sameMember(key, this.state[key], value)) continue;
      next ??= { ...this.state };
      (next as Record<keyof ObsLinkState, unknown>)[key] = value;
    }
    if (!next) return;
    this.state = next;
    for (const listener of [...this.listeners]) listener();
  }
}
