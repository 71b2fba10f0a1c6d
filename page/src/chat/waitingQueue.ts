// Items waiting their turn, oldest first, up to a limit past which the
// oldest make room. Adding and taking cost only what they move, however
// many wait.
export class WaitingQueue<T> {
  private items: (T | undefined)[] = [];
  private head = 0;

  constructor(private readonly limit: number) {}

  get length(): number {
    return this.items.length - this.head;
  }

  push(item: T): void {
    this.items.push(item);
    if (this.length > this.limit) this.items[this.head++] = undefined;
    this.compact();
  }

  // Removes and returns the oldest `count` items (fewer when fewer wait).
  take(count: number): T[] {
    const end = Math.min(this.head + count, this.items.length);
    const taken = this.items.slice(this.head, end) as T[];
    this.items.fill(undefined, this.head, end);
    this.head = end;
    this.compact();
    return taken;
  }

  clear(): void {
    this.items = [];
    this.head = 0;
  }

  // Drops the taken slots once they are half the array, so each slot is
  // copied at most once on average.
  private compact(): void {
    if (this.head === this.items.length) this.clear();
    else if (this.head > 64 && this.head * 2 > this.items.length) {
      this.items = this.items.slice(this.head);
      this.head = 0;
    }
  }
}
