// How long a clicked tile stays pressed while OBS has not reported the switch;
// a request OBS refuses ends this way too, since the OBS link only logs it.
export const SCENE_PENDING_MS = 1500;

export interface Timers {
  set(run: () => void, ms: number): unknown;
  clear(handle: unknown): void;
}

const realTimers: Timers = {
  set: (run, ms) => setTimeout(run, ms),
  clear: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
};

// The scene a tile click asked OBS for, until OBS reports a program scene,
// the link drops, or SCENE_PENDING_MS pass. `onChange` gets the id, or "" at the end.
export class PendingScene {
  private id = "";
  private timer: unknown;

  constructor(
    private readonly onChange: (id: string) => void,
    private readonly timers: Timers = realTimers,
  ) {}

  begin(id: string): void {
    this.timers.clear(this.timer);
    this.id = id;
    this.onChange(id);
    this.timer = this.timers.set(() => this.end(), SCENE_PENDING_MS);
  }

  end(): void {
    if (!this.id) return;
    this.timers.clear(this.timer);
    this.id = "";
    this.onChange("");
  }
}
