// Writes the progress bar, the time and the master level bars straight into
// their elements. Every write costs the web view a repaint, and every wake-up
// of the page costs more than the bars themselves, so nothing here runs on a
// clock of its own: the levels are written when a meter delivery has been
// read (ten a second while music plays), once per delivery however many
// reports it held, the loudest of them: the sound server takes the music in
// bursts, so most reports between two bursts are silent, and the latest one
// alone would hold the bars at zero. The transport moves with its clock: the
// bar is written with the time text, when that changes (once a second), so
// the two always agree and the bar costs no updates of its own (at a pixel
// at a time it would cost about five a second for a song of three minutes).
// It is written half a period after the levels: the two lie at opposite
// corners of the tab, and written in one frame the web view would repaint
// the whole box between them. The lamps of the playing track blink with the
// time text, lit on even seconds and dimmed on odd ones, in the same write:
// a blink of their own would cost the web view an update every second.
import { formatTime } from "./rules";
import type { PlayerFrame } from "./scenePlayer";

export interface Drawable {
  style: { transform: string };
}
export interface Writable {
  textContent: string | null;
}
export interface Dimmable {
  style: { opacity: string };
}

export interface DrawTargets {
  progress: Drawable | null;
  time: Writable | null;
  left: Drawable | null;
  right: Drawable | null;
}

export interface DrawingDeps {
  frameAt(now: number): PlayerFrame;
  masterLevel(): number;
  targets(): DrawTargets;
  now(): number;
  // Runs once the script that delivered the reports is over.
  afterDelivery(run: () => void): void;
  setTimeout(run: () => void, ms: number): unknown;
  clearTimeout(timer: unknown): void;
}

// What was last written, so an unchanged value costs no write.
interface Drawn {
  progress: string;
  time: string;
  left: string;
  right: string;
  lamp: string;
}

// Finer than a pixel of the progress bar; a level bar moves in whole percent.
const scale = (fraction: number, digits = 3) => fraction.toFixed(digits);
// The lamps' low half of a blink.
const LAMP_DIMMED = "0.5";
const transportOf = (frame: PlayerFrame) => ({
  bar: scale(frame.percent / 100),
  text: formatTime(frame.seconds),
  lamp: Math.floor(frame.seconds) % 2 === 0 ? "" : LAMP_DIMMED,
});

export class PlaybackDrawing {
  private drawn: Drawn = { progress: "", time: "", left: "", right: "", lamp: "" };
  private readonly lamps = new Set<Dimmable>();
  // The loudest levels reported since the bars were last written.
  private loudest: { left: number; right: number } | null = null;
  private transportTimer: unknown = null;

  constructor(
    private readonly deps: DrawingDeps,
    private readonly transportDelayMs: number,
  ) {}

  // A meter report was read.
  reported(): void {
    const { left, right } = this.frame();
    const queued = this.loudest !== null;
    this.loudest = { left: Math.max(left, this.loudest?.left ?? 0), right: Math.max(right, this.loudest?.right ?? 0) };
    if (queued) return;
    this.deps.afterDelivery(() => {
      const frame = { ...this.frame(), ...this.loudest };
      this.loudest = null;
      this.writeLevels(frame);
      if (this.transportTimer === null && this.transportChanged(frame)) {
        this.transportTimer = this.deps.setTimeout(() => {
          this.transportTimer = null;
          this.writeTransport(this.frame());
        }, this.transportDelayMs);
      }
    });
  }

  // A lamp appeared; it shows the blink's half of the time text shown, until
  // the answered cleanup takes it off.
  lamp(element: Dimmable): () => void {
    element.style.opacity = this.drawn.lamp;
    this.lamps.add(element);
    return () => this.lamps.delete(element);
  }

  // A start, a stop, a reset or the tab shown again: both at once.
  drawNow(): void {
    this.cancel();
    this.loudest = null;
    const frame = this.frame();
    this.writeLevels(frame);
    this.writeTransport(frame);
  }

  // Drawing rests (the tab hidden, the player gone); a queued level write
  // still runs, a transport write does not.
  cancel(): void {
    if (this.transportTimer !== null) this.deps.clearTimeout(this.transportTimer);
    this.transportTimer = null;
  }

  private frame(): PlayerFrame {
    return this.deps.frameAt(this.deps.now());
  }

  private transportChanged(frame: PlayerFrame): boolean {
    return transportOf(frame).text !== this.drawn.time;
  }

  private writeTransport(frame: PlayerFrame): void {
    const { progress, time } = this.deps.targets();
    const { bar, text, lamp } = transportOf(frame);
    if (bar !== this.drawn.progress && progress) progress.style.transform = `scaleX(${bar})`;
    if (text !== this.drawn.time && time) time.textContent = text;
    if (lamp !== this.drawn.lamp) for (const element of this.lamps) element.style.opacity = lamp;
    this.drawn = { ...this.drawn, progress: bar, time: text, lamp };
  }

  private writeLevels(frame: PlayerFrame): void {
    const { left, right } = this.deps.targets();
    const master = this.deps.masterLevel();
    const l = scale((frame.left * master) / 10000, 2);
    const r = scale((frame.right * master) / 10000, 2);
    if (l !== this.drawn.left && left) left.style.transform = `scaleY(${l})`;
    if (r !== this.drawn.right && right) right.style.transform = `scaleY(${r})`;
    this.drawn = { ...this.drawn, left: l, right: r };
  }
}
