import { useProfile } from "../profiles/ProfileProvider";
import type { ActiveStream } from "./shared";

// The active stream profile's address, "" without an active profile.
export function useActiveStream(): ActiveStream {
  const { profiles, activeProfileId } = useProfile();
  const active = profiles.find((profile) => profile.id === activeProfileId);
  return { streamUrl: active?.streamUrl ?? "", isFixedKey: active?.isFixedKey ?? false };
}
