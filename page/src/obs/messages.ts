// Checks the shape of what OBS sends before the page uses it: OBS, or
// anything else listening on its port, may answer with any JSON at all.
import type { JsonObject } from "./client";

export type Check<T> = (value: unknown) => value is T;

export const isText = (value: unknown): value is string => typeof value === "string";
export const isFlag = (value: unknown): value is boolean => typeof value === "boolean";
export const isFiniteNumber = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);
export const isObject = (value: unknown): value is JsonObject =>
  typeof value === "object" && value !== null && !Array.isArray(value);

export const isList = (value: unknown): value is unknown[] => Array.isArray(value);

export function isListOf<T>(check: Check<T>): Check<T[]> {
  return (value: unknown): value is T[] => Array.isArray(value) && value.every(check);
}

// Per channel a list of linear levels.
export const isLevels: Check<number[][]> = isListOf(isListOf(isFiniteNumber));

// One input of an InputVolumeMeters event, as its receivers read it.
export interface MeterInput {
  inputName: string;
  inputLevelsMul: number[][];
}
export const isMeterInput = (value: unknown): value is MeterInput =>
  isObject(value) && isText(value.inputName) && isLevels(value.inputLevelsMul);

// A screenshot answer is empty or a data URL of an image; a 640 x 360 JPEG
// is far below this bound.
export const MAX_SCREENSHOT_LENGTH = 8 * 1024 * 1024;
export const isScreenshot = (value: unknown): value is string =>
  isText(value) && (value === "" || (value.length <= MAX_SCREENSHOT_LENGTH && value.startsWith("data:image/")));

function kindOf(value: unknown): string {
  if (value === undefined) return "missing";
  if (value === null) return "null";
  if (Array.isArray(value)) return "a list";
  if (isText(value) && value.length > 40) return "a long text";
  return typeof value === "object" ? "an object" : `${typeof value} ${JSON.stringify(value)}`;
}

export function malformed(source: string, name: string, value: unknown): Error {
  return new Error(`${source}.${name} is ${kindOf(value)}`);
}

// `data[name]` when it passes `check`; otherwise it throws.
export function field<T>(source: string, data: unknown, name: string, check: Check<T>): T {
  const value = isObject(data) ? data[name] : undefined;
  if (!check(value)) throw malformed(source, name, value);
  return value;
}

// Reads fields of OBS's answers and events; a bad value reads as absent and
// the first fault of each field is logged, so a poll does not flood the console.
export class MessageReader {
  private readonly faulted = new Set<string>();

  // `optional`: a missing field is no fault.
  read<T>(source: string, data: unknown, name: string, check: Check<T>, optional = false): T | undefined {
    const value = isObject(data) ? data[name] : undefined;
    if (check(value)) return value;
    if (!(optional && value === undefined)) this.fault(source, name, value);
    return undefined;
  }

  fault(source: string, name: string, value: unknown): void {
    const key = `${source}.${name}`;
    if (this.faulted.has(key)) return;
    this.faulted.add(key);
    console.error("Failed to read OBS message:", malformed(source, name, value));
  }
}
