// OBS's program scene becomes the window event scene-change in the link's
// change itself, before the window renders it: the music's stop must not
// wait for a render of the whole window. The link empties the scene at each
// connect until OBS tells it, so the same scene after a reconnect sends no
// second scene-change.
import type { ObsStore } from "../obs/obsStore";

export function forwardProgramScene(
  store: Pick<ObsStore, "get" | "subscribe">,
  lastForwarded: { current: string },
  send: (sceneId: string) => void,
): () => void {
  const forward = () => {
    const { isConnected, currentScene } = store.get();
    if (!isConnected || !currentScene) return;
    const id = currentScene.toLowerCase();
    if (id === lastForwarded.current) return;
    lastForwarded.current = id;
    send(id);
  };
  forward();
  const unsubscribe = store.subscribe(forward);
  return () => void unsubscribe();
}
