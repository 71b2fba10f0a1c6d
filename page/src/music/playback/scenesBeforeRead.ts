// Scene changes that come before the library has been read wait for it: the
// first scene, told as soon as OBS answers, would find no music in the empty
// defaults and never start its own. Only the newest one waiting is kept.
export class ScenesBeforeRead {
  private waiting: string | null = null;
  private read = false;

  constructor(private readonly follow: (scene: string) => void) {}

  scene(id: string): void {
    if (this.read) this.follow(id);
    else this.waiting = id;
  }

  libraryRead(): void {
    if (this.read) return;
    this.read = true;
    const waiting = this.waiting;
    this.waiting = null;
    if (waiting !== null) this.follow(waiting);
  }
}
