// The track editor's gain slider acts on the sounding track at once, and
// closing without saving puts the stored gain back.
export class EditorGain {
  constructor(
    // Whether the edited track is the player's current track and playing.
    private readonly isLive: () => boolean,
    private readonly sendGain: (volumeDb: number) => Promise<unknown>,
  ) {}

  moved(volumeDb: number): void {
    if (this.isLive()) this.send(volumeDb);
  }

  closedWithoutSaving(storedDb: number | undefined): void {
    if (this.isLive()) this.send(storedDb ?? 0);
  }

  private send(volumeDb: number): void {
    this.sendGain(volumeDb).catch((error: unknown) => console.error("Failed to update song volume adjust:", error));
  }
}
