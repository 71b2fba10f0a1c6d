// The MIXER tab's one notice, shared by the mixer and the go-live flow: a new
// notice replaces the one shown (and its time), and the slot empties when the
// time of the notice it shows is up. Read through useSyncExternalStore.
export class NoticeSlot {
  private text: string | null = null;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private readonly listeners = new Set<() => void>();

  show(text: string, ms: number): void {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = undefined;
      this.set(null);
    }, ms);
    this.set(text);
  }

  readonly getText = (): string | null => this.text;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  // The tab is leaving: nothing is left to wake.
  dispose(): void {
    clearTimeout(this.timer);
    this.timer = undefined;
  }

  private set(text: string | null): void {
    this.text = text;
    for (const listener of this.listeners) listener();
  }
}
