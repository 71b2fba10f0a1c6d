// Paints faders and meters straight onto their elements, outside React.
// Meter values wait for the next meter frame, at most one every
// METER_FRAME_MS: every frame of this window costs the web view a repaint
// and composite far above what the bars themselves cost, so the OBS levels
// (20 a second) and the music's levels share one modest frame rate, ten
// frames a second, the rate of the player's level bars: each frame shows the
// loudest levels since the last one, so no peak is lost. No frame is
// asked for while nothing waits, nor while the strips are out of sight
// (another tab shown), so at rest nothing runs.
import { pageFrames } from "../ui/ownFrames";
import type { StripPainter } from "./mixer";
import type { MeterBar } from "./meterBar";
import type { BarLevels } from "./meters";
import type { StripId } from "./strips";

// The parts of an element that painting touches (tests pass plain objects).
export interface Paintable {
  style: { transform: string };
}
export interface Labelled {
  textContent: string | null;
}

export interface StripElements {
  knob: Paintable;
  fill: Paintable;
  label: Labelled;
  meterLeft: MeterBar;
  meterRight: MeterBar;
}

export const METER_FRAME_MS = 100;

// Runs a callback in a frame after at least `delayMs`; answers its cancel.
export type FrameScheduler = (callback: () => void, delayMs: number) => () => void;

// The meters' frames are turns of their own, apart from the MIC bar's (see ownFrames).
export const meterFrames: FrameScheduler = (callback, delayMs) => {
  const timer = setTimeout(() => pageFrames.draw(METER_FRAMES, callback), delayMs);
  return () => {
    clearTimeout(timer);
    pageFrames.cancel(METER_FRAMES);
  };
};
const METER_FRAMES = "mixer meters";

// Bars move in steps of half a percent: finer steps are not visible.
const METER_STEP = 0.5;
const quantize = (percent: number): number => Math.round(Math.min(100, Math.max(0, percent)) / METER_STEP) * METER_STEP;

// The fader's fill scales from the bottom; the knob rides a track-high
// carrier moved up by the value.
export const barTransform = (percent: number): string => `scaleY(${percent / 100})`;
export const knobTransform = (percent: number): string => `translateY(${-percent}%)`;

interface Painted {
  fader?: { value: number; disabled: boolean };
  // What each bar shows, and what it is to show at the next frame.
  shown: BarLevels;
  wanted?: BarLevels;
}

export class DomStripPainter implements StripPainter {
  private readonly elements = new Map<StripId, StripElements>();
  private readonly painted = new Map<StripId, Painted>();
  private cancelFrame: (() => void) | null = null;
  private drawnAt = -Infinity;
  private inSight = true;

  constructor(
    private readonly frames: FrameScheduler = meterFrames,
    private readonly now: () => number = () => performance.now(),
  ) {}

  // The strip's elements appeared (or went: null); they get what was painted meanwhile.
  attach(id: StripId, elements: StripElements | null): void {
    if (!elements) {
      this.elements.delete(id);
      return;
    }
    this.elements.set(id, elements);
    const painted = this.entry(id);
    const fader = painted.fader;
    if (fader) this.writeFader(elements, fader.value, fader.disabled);
    elements.meterLeft.show(painted.shown.left);
    elements.meterRight.show(painted.shown.right);
  }

  paintFader(id: StripId, value: number, disabled: boolean): void {
    const painted = this.entry(id);
    const old = painted.fader;
    if (old && old.value === value && old.disabled === disabled) return;
    painted.fader = { value, disabled };
    const elements = this.elements.get(id);
    if (elements) this.writeFader(elements, value, disabled);
  }

  // A frame shows the loudest levels since the last one: the music comes in
  // bursts from the sound server, and the silent reports between them would
  // hold its bars at zero. Out of sight only the latest waits.
  paintMeter(id: StripId, levels: BarLevels): void {
    const painted = this.entry(id);
    const fresh = { left: quantize(levels.left), right: quantize(levels.right) };
    const held = this.inSight ? painted.wanted : undefined;
    const wanted = held ? { left: Math.max(held.left, fresh.left), right: Math.max(held.right, fresh.right) } : fresh;
    const target = painted.wanted ?? painted.shown;
    if (target.left === wanted.left && target.right === wanted.right) return;
    painted.wanted = wanted;
    this.askForFrame();
  }

  // The strips went out of sight or came back: out of sight the levels only
  // wait; back in sight the latest of them are drawn.
  setInSight(inSight: boolean): void {
    if (this.inSight === inSight) return;
    this.inSight = inSight;
    if (!inSight) this.dispose();
    else if ([...this.painted.values()].some((painted) => painted.wanted)) this.askForFrame();
  }

  // Stops a pending frame (the mixer is going).
  dispose(): void {
    this.cancelFrame?.();
    this.cancelFrame = null;
  }

  private askForFrame(): void {
    if (this.cancelFrame || !this.inSight) return;
    const delay = Math.max(0, this.drawnAt + METER_FRAME_MS - this.now());
    this.cancelFrame = this.frames(() => this.drawMeters(), delay);
  }

  private drawMeters(): void {
    this.cancelFrame = null;
    this.drawnAt = this.now();
    for (const [id, painted] of this.painted) {
      const wanted = painted.wanted;
      if (!wanted) continue;
      painted.wanted = undefined;
      const elements = this.elements.get(id);
      if (elements && wanted.left !== painted.shown.left) elements.meterLeft.show(wanted.left);
      if (elements && wanted.right !== painted.shown.right) elements.meterRight.show(wanted.right);
      painted.shown = wanted;
    }
  }

  private writeFader(elements: StripElements, value: number, disabled: boolean): void {
    const shown = disabled ? 0 : Math.min(100, Math.max(0, value));
    elements.knob.style.transform = knobTransform(shown);
    elements.fill.style.transform = barTransform(shown);
    elements.label.textContent = disabled ? "OFF" : `${Math.round(value)}%`;
  }

  private entry(id: StripId): Painted {
    let painted = this.painted.get(id);
    if (!painted) this.painted.set(id, (painted = { shown: { left: 0, right: 0 } }));
    return painted;
  }
}
