// The page's one OBS connection as a React context: OBSProvider holds it,
// useOBS reads its state and sends its requests.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { useSettingsStore } from "../settings/useSetting";
import { createObsClient, type ObsClient } from "./client";
import { sendWindowEvent } from "../events";
import { INITIAL_LINK_STATE, ObsLink, type ObsLinkState } from "./obsLink";
import { createObsOperations, type ObsOperations } from "./operations";

export type { ObsStats } from "./health";
export type { ObsLinkState } from "./obsLink";
export type { ObsOperations } from "./operations";

export interface ObsContextValue extends ObsLinkState, ObsOperations {
  // Connects (again) with the stored settings; resolves to whether it worked.
  reconnect(): Promise<boolean>;
}

const ObsContext = createContext<ObsContextValue | null>(null);

interface Props {
  children: ReactNode;
  // Makes the client when the provider mounts; tests pass a fake.
  createClient?: () => ObsClient;
}

export function OBSProvider({ children, createClient = createObsClient }: Props) {
  const [state, setState] = useState<ObsLinkState>(INITIAL_LINK_STATE);
  const [client, setClient] = useState<ObsClient | null>(null);
  const link = useRef<ObsLink | null>(null);
  // The factory of the first render serves the provider's whole life.
  const makeClient = useRef(createClient).current;
  const settings = useSettingsStore();

  useEffect(() => {
    const made = makeClient();
    const current = new ObsLink({
      client: made,
      settings: () => settings.loaded(),
      now: () => performance.now(),
      sendWindowEvent,
      onChange: (patch) => setState((old) => ({ ...old, ...patch })),
    });
    link.current = current;
    setClient(made);
    current.start();
    return () => {
      current.stop();
      if (link.current === current) link.current = null;
    };
  }, [makeClient, settings]);

  const reconnect = useCallback(() => link.current?.connect() ?? Promise.resolve(false), []);
  const operations = useMemo(() => createObsOperations(client, state.isConnected), [client, state.isConnected]);
  const value = useMemo(() => ({ ...state, ...operations, reconnect }), [state, operations, reconnect]);
  return <ObsContext.Provider value={value}>{children}</ObsContext.Provider>;
}

export function useOBS(): ObsContextValue {
  const value = useContext(ObsContext);
  if (!value) throw new Error("useOBS must be used within an OBSProvider");
  return value;
}
