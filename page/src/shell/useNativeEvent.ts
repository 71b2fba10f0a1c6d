// Listening to one native event for as long as a component is mounted.
import { useEffect, useEffectEvent, useRef } from "react";
import { listenNative, type NativeEventName, type NativeEvents } from "./commands";
import type { ListenOptions, UnlistenFn } from "./core";

type Listen<E extends NativeEventName> = (
  event: E,
  handler: (payload: NativeEvents[E]) => void,
  options?: ListenOptions,
) => Promise<UnlistenFn>;

// Starts listening and answers the removal, which also holds when the
// registration resolves after it; a failed registration is logged with
// `failure`. `replacing`, the removal of an earlier listener of the same
// event, runs once this one's registration has settled, so that no delivery
// falls between the two.
export function listenUntilRemoved<E extends NativeEventName>(
  listen: Listen<E>,
  event: E,
  handler: (payload: NativeEvents[E]) => void,
  failure: string,
  options?: ListenOptions,
  replacing?: () => void,
): () => void {
  let removed = false;
  const registration = listen(
    event,
    (payload) => {
      if (!removed) handler(payload);
    },
    options,
  ).catch((error: unknown) => {
    console.error(failure, error);
    return undefined;
  });
  if (replacing) void registration.then(replacing);
  return () => {
    if (removed) return;
    removed = true;
    void registration.then((unlisten) => unlisten?.());
  };
}

// Hands each delivery of `event` to the latest `handler` from mount until
// unmount; a new `periodMs` listens again with it, the earlier listener
// going once the new one is registered.
export function useNativeEvent<E extends NativeEventName>(
  event: E,
  handler: (payload: NativeEvents[E]) => void,
  failure: string,
  periodMs?: number,
) {
  const deliver = useEffectEvent(handler);
  const listening = useRef<(() => void) | null>(null);
  useEffect(
    () => () => {
      listening.current?.();
      listening.current = null;
    },
    [],
  );
  useEffect(() => {
    const options = periodMs === undefined ? undefined : { periodMs };
    const previous = listening.current ?? undefined;
    listening.current = listenUntilRemoved(
      listenNative,
      event,
      (payload) => deliver(payload),
      failure,
      options,
      previous,
    );
  }, [event, failure, periodMs]);
}
