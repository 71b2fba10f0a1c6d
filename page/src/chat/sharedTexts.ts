// One copy of each text that repeats from message to message (platforms,
// names, colours, icons): a message waiting its turn keeps the first copy
// instead of its own, so a long queue holds each such text about once.
// Past its limit it forgets all it knows, so it never grows with the chat.
export class SharedTexts {
  private readonly texts = new Map<string, string>();

  constructor(private readonly limit: number) {}

  get size(): number {
    return this.texts.size;
  }

  // The copy kept for `text`; `text` itself the first time it is seen.
  of<T extends string>(text: T): T {
    const kept = this.texts.get(text);
    if (kept !== undefined) return kept as T;
    if (this.texts.size >= this.limit) this.texts.clear();
    this.texts.set(text, text);
    return text;
  }
}
