// The track editor's gain slider acts on the sounding track at once, and
// closing without saving puts the stored gain back. A gain sent live is held
// for the track's later starts (a repeat, a resume) while the editor is open,
// so what plays stays what the slider shows.
export class EditorGain {
  constructor(
    // Whether the edited track is the player's current track and playing.
    private readonly isLive: () => boolean,
    private readonly sendGain: (volumeDb: number) => Promise<unknown>,
    // Holds the gain for the track's next starts; null lets it go.
    private readonly holdGain: (volumeDb: number | null) => void = () => {},
  ) {}

  moved(volumeDb: number): void {
    if (!this.isLive()) return;
    this.holdGain(volumeDb);
    this.send(volumeDb);
  }

  closedWithoutSaving(storedDb: number | undefined): void {
    this.holdGain(null);
    if (this.isLive()) this.send(storedDb ?? 0);
  }

  // The record holds the gain from now on.
  saved(): void {
    this.holdGain(null);
  }

  private send(volumeDb: number): void {
    this.sendGain(volumeDb).catch((error: unknown) => console.error("Failed to update song volume adjust:", error));
  }
}
