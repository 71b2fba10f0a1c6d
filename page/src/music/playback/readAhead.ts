// An answer asked for ahead of its use. Once it has come it is taken at
// once, so what follows runs in the same turn, before the page renders
// what changed meanwhile.
export interface ReadAhead<T> {
  promise: Promise<T>;
  answer?: { value: T };
}

export function readAhead<T>(promise: Promise<T>): ReadAhead<T> {
  const ahead: ReadAhead<T> = { promise };
  // A failure is taken where the answer is used; one never used is dropped.
  promise.then(
    (value) => void (ahead.answer = { value }),
    () => {},
  );
  return ahead;
}
