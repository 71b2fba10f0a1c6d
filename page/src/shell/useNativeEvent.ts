// Listening to one native event for as long as a component is mounted.
import { useEffect, useEffectEvent } from "react";
import { listenNative, type NativeEventName, type NativeEvents } from "./commands";
import type { UnlistenFn } from "./core";

type Listen<E extends NativeEventName> = (event: E, handler: (payload: NativeEvents[E]) => void) => Promise<UnlistenFn>;

// Starts listening and answers the removal, which also holds when the
// registration resolves after it; a failed registration is logged with `failure`.
export function listenUntilRemoved<E extends NativeEventName>(
  listen: Listen<E>,
  event: E,
  handler: (payload: NativeEvents[E]) => void,
  failure: string,
): () => void {
  let removed = false;
  const registration = listen(event, (payload) => {
    if (!removed) handler(payload);
  }).catch((error: unknown) => {
    console.error(failure, error);
    return undefined;
  });
  return () => {
    if (removed) return;
    removed = true;
    void registration.then((unlisten) => unlisten?.());
  };
}

// Hands each delivery of `event` to the latest `handler` from mount until unmount.
export function useNativeEvent<E extends NativeEventName>(
  event: E,
  handler: (payload: NativeEvents[E]) => void,
  failure: string,
) {
  const deliver = useEffectEvent(handler);
  useEffect(() => listenUntilRemoved(listenNative, event, (payload) => deliver(payload), failure), [event, failure]);
}
