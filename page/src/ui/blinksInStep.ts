// Blinking lamps step together. Each lamp's blink starts when the lamp
// appears, so two lamps lit at different moments (streaming, then
// recording) would step at different moments, and every step costs the web
// view an update of its own. As each blink starts it is put on one shared
// beat, the document timeline's origin, so all lamps step in the same update.
export const BLINK_ANIMATION = "blink";

// What of an animation the beat touches (tests pass plain objects).
export interface Beating {
  animationName?: string;
  startTime: CSSNumberish | null;
}
export interface Animated {
  getAnimations(): Beating[];
}

export function putOnBeat(element: Animated): void {
  for (const animation of element.getAnimations()) {
    if (animation.animationName === BLINK_ANIMATION && animation.startTime !== 0) animation.startTime = 0;
  }
}

// Puts every blink that starts in `target` on the beat, until the answered
// cleanup runs.
export function keepBlinksInStep(target: Pick<Document, "addEventListener" | "removeEventListener"> = document) {
  const started = (event: Event) => {
    if ((event as AnimationEvent).animationName !== BLINK_ANIMATION) return;
    const element = event.target as Partial<Animated> | null;
    if (element?.getAnimations) putOnBeat(element as Animated);
  };
  target.addEventListener("animationstart", started);
  return () => target.removeEventListener("animationstart", started);
}
