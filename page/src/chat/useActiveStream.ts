import type { ActiveStream } from "./shared";

const NONE: ActiveStream = { streamUrl: "", isFixedKey: false };

// The active stream profile's address; none until the profiles are built.
export function useActiveStream(): ActiveStream {
  return NONE;
}
