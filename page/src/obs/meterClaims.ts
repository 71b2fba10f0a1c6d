// Who draws OBS's levels now. Each meter or bar on screen holds a claim while
// it is shown; the link keeps the meter events subscribed while any is held.

export class MeterClaims {
  private held = 0;
  private follower: ((shown: boolean) => void) | null = null;

  // Answers the release of this claim.
  claim(): () => void {
    this.change(1);
    let released = false;
    return () => {
      if (released) return;
      released = true;
      this.change(-1);
    };
  }

  // `shown` hears the state now and at every change between none and some claims.
  follow(shown: ((shown: boolean) => void) | null): void {
    this.follower = shown;
    shown?.(this.held > 0);
  }

  private change(by: number): void {
    const before = this.held > 0;
    this.held += by;
    if (before !== this.held > 0) this.follower?.(this.held > 0);
  }
}
