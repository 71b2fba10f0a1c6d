// The OBS inputs that the mixer may assign, taken from input meter events.

export interface MeteredInput {
  inputName: string;
  inputLevelsMul?: unknown;
}

const MICROPHONE_NAME = /マイク|mic|microphone|aux/i;

// Inputs that carry levels, or whose name looks like a microphone, sorted by
// code unit.
export function assignableInputNames(inputs: readonly MeteredInput[]): string[] {
  return inputs
    .filter(
      (input) =>
        (Array.isArray(input.inputLevelsMul) && input.inputLevelsMul.length > 0) ||
        MICROPHONE_NAME.test(input.inputName),
    )
    .map((input) => input.inputName)
    .sort();
}

export function sameNames(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((name, i) => name === b[i]);
}
