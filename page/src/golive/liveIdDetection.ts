// Finds the video id of a broadcast started on a fixed stream key: waits for
// the platform to open the live page, then asks a few times. At most one runs;
// a new start or a cancel ends the one before at its next check.
export const LIVE_ID_DETECT_DELAY_MS = 10_000;
export const LIVE_ID_DETECT_TRIES = 10;
export const LIVE_ID_DETECT_INTERVAL_MS = 3_000;

export interface LiveIdDetectionDeps {
  // One lookup of the channel's live video; rejects when there is none.
  detect: (channelUrl: string) => Promise<string>;
  onFound: (videoId: string) => void;
  onFailed: () => void;
}

// Resolves after `ms`, or at once when `signal` aborts (the timer is dropped,
// so a cancelled detection leaves nothing to wake up).
function sleep(ms: number, signal: AbortSignal): Promise<void> {
  return new Promise((resolve) => {
    if (signal.aborted) return resolve();
    const timer = setTimeout(done, ms);
    signal.addEventListener("abort", done, { once: true });
    function done() {
      clearTimeout(timer);
      signal.removeEventListener("abort", done);
      resolve();
    }
  });
}

export class LiveIdDetection {
  private running: AbortController | undefined;

  start(channelUrl: string, deps: LiveIdDetectionDeps): void {
    this.cancel();
    const mark = new AbortController();
    this.running = mark;
    void this.run(channelUrl, deps, mark.signal).finally(() => {
      if (this.running === mark) this.running = undefined;
    });
  }

  cancel(): void {
    this.running?.abort();
    this.running = undefined;
  }

  get isRunning(): boolean {
    return this.running !== undefined;
  }

  private async run(channelUrl: string, deps: LiveIdDetectionDeps, cancelled: AbortSignal): Promise<void> {
    await sleep(LIVE_ID_DETECT_DELAY_MS, cancelled);
    for (let n = 1; n <= LIVE_ID_DETECT_TRIES; n++) {
      if (cancelled.aborted) return;
      try {
        const videoId = await deps.detect(channelUrl);
        if (cancelled.aborted) return;
        if (videoId) return deps.onFound(videoId);
      } catch (error) {
        if (cancelled.aborted) return;
        console.warn(`Video ID detection try ${n}/${LIVE_ID_DETECT_TRIES} failed:`, error);
      }
      await sleep(LIVE_ID_DETECT_INTERVAL_MS, cancelled);
    }
    if (!cancelled.aborted) deps.onFailed();
  }
}
