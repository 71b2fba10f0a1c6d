// One pending action at a time: starting it again drops the one waiting, so
// a text shown for a while after each press shows its full time after the
// last press too.
export class RestartingTimer {
  private timer: ReturnType<typeof setTimeout> | undefined;

  start(ms: number, action: () => void): void {
    this.cancel();
    this.timer = setTimeout(() => {
      this.timer = undefined;
      action();
    }, ms);
  }

  cancel(): void {
    clearTimeout(this.timer);
    this.timer = undefined;
  }
}
