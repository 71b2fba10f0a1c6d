// The page's one OBS connection: OBSProvider holds it; useOBS sends its
// requests; useObsState and useObsStat read one member or one polled figure
// of its state, so a change re-renders only the components that show it;
// useObsView reads what a component makes of the state; useObsStore follows
// the state as it changes.
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from "react";
import { useSettingsStore } from "../settings/useSetting";
import { createObsClient, type ObsClient } from "./client";
import { sendWindowEvent } from "../events";
import type { ObsStats } from "./health";
import { MeterClaims } from "./meterClaims";
import { ObsLink, type ObsLinkState } from "./obsLink";
import { ObsStore } from "./obsStore";
import { createObsOperations, type ObsOperations } from "./operations";

export type { ObsStats } from "./health";
export type { ObsLinkState } from "./obsLink";
export type { ObsOperations } from "./operations";

export interface ObsControl extends ObsOperations {
  // Connects (again) with the stored settings; resolves to whether it worked.
  reconnect(): Promise<boolean>;
}

// The state and the requests together, as the logic objects read them.
export type ObsContextValue = ObsLinkState & ObsControl;

interface ObsShared {
  store: ObsStore;
  control: ObsControl;
  meters: MeterClaims;
}

const ObsContext = createContext<ObsShared | null>(null);

interface Props {
  children: ReactNode;
  // Makes the client when the provider mounts; tests pass a fake.
  createClient?: () => ObsClient;
}

export function OBSProvider({ children, createClient = createObsClient }: Props) {
  const [store] = useState(() => new ObsStore());
  const [meters] = useState(() => new MeterClaims());
  const [client, setClient] = useState<ObsClient | null>(null);
  const link = useRef<ObsLink | null>(null);
  // The factory of the first render serves the provider's whole life.
  const [makeClient] = useState(() => createClient);
  const settings = useSettingsStore();
  // The operations follow the connection alone, not the polled figures.
  const readConnected = () => store.get().isConnected;
  const isConnected = useSyncExternalStore(store.subscribe, readConnected, readConnected);

  useEffect(() => {
    const made = makeClient();
    const current = new ObsLink({
      client: made,
      settings: () => settings.loaded(),
      now: () => performance.now(),
      sendWindowEvent,
      onChange: (patch) => store.apply(patch),
    });
    link.current = current;
    setClient(made);
    // The components inside claimed their meters before this effect ran.
    meters.follow((shown) => current.setMetersShown(shown));
    current.start();
    return () => {
      meters.follow(null);
      current.stop();
      if (link.current === current) link.current = null;
    };
  }, [makeClient, store, settings, meters]);

  const reconnect = useCallback(() => link.current?.connect() ?? Promise.resolve(false), []);
  const control = useMemo(
    () => ({ ...createObsOperations(client, isConnected), reconnect }),
    [client, isConnected, reconnect],
  );
  const shared = useMemo(() => ({ store, control, meters }), [store, control, meters]);
  return <ObsContext.Provider value={shared}>{children}</ObsContext.Provider>;
}

function useShared(hook: string): ObsShared {
  const shared = useContext(ObsContext);
  if (!shared) throw new Error(`${hook} must be used within an OBSProvider`);
  return shared;
}

// The requests; a new value only when the link goes up or down.
export function useOBS(): ObsControl {
  return useShared("useOBS").control;
}

// One member of the link's state.
export function useObsState<K extends keyof ObsLinkState>(key: K): ObsLinkState[K] {
  const { store } = useShared("useObsState");
  const read = () => store.get()[key];
  return useSyncExternalStore(store.subscribe, read, read);
}

// The link's state itself, for a step that must follow a change at once
// rather than after the window has rendered it.
export function useObsStore(): Pick<ObsStore, "get" | "subscribe"> {
  return useShared("useObsStore").store;
}

// Keeps OBS's meter events coming while `shown`: a meter or bar on screen
// draws them.
export function useObsMeters(shown: boolean): void {
  const { meters } = useShared("useObsMeters");
  useEffect(() => (shown ? meters.claim() : undefined), [meters, shown]);
}

// One polled figure.
export function useObsStat<K extends keyof ObsStats>(key: K): ObsStats[K] {
  const { store } = useShared("useObsStat");
  const read = () => store.get().obsStats[key];
  return useSyncExternalStore(store.subscribe, read, read);
}

// What a component shows of the link's state, made by `view`: it re-renders
// only when `same` finds the new view different from the one it shows, not
// at every figure that moves below what the view tells.
export function useObsView<T>(view: (state: ObsLinkState) => T, same: (a: T, b: T) => boolean): T {
  const { store } = useShared("useObsView");
  const held = useRef<{ value: T } | null>(null);
  const read = () => (held.current = heldView(held.current, view(store.get()), same)).value;
  return useSyncExternalStore(store.subscribe, read, read);
}

// The view to hand on: the one held while `same` finds the new one alike, so
// its reader sees the very same value and does not render again.
export function heldView<T>(held: { value: T } | null, next: T, same: (a: T, b: T) => boolean): { value: T } {
  return held && same(held.value, next) ? held : { value: next };
}
