// The music library as a React context: TrackProvider holds it, useTrack
// reads and changes it.
import { createContext, useContext, useEffect, useMemo, useState, useSyncExternalStore, type ReactNode } from "react";
import { TRACK_FILE } from "../settings/keys";
import { storeFileOnce } from "../shell/store";
import type { TrackOps } from "./browserActions";
import { foldersChange, playlistsChange, sceneAssignmentChange, songMetadataChange } from "./libraryChanges";
import { TrackLibrary, type TrackStore } from "./trackLibrary";

export type TrackContextValue = TrackOps;

// Exported for tests that render a part with fixed library data.
export const TrackContext = createContext<TrackContextValue | null>(null);

// The shell's track.json, loaded once.
const openTrackFile: () => Promise<TrackStore> = storeFileOnce(TRACK_FILE);

interface Props {
  children: ReactNode;
  // The store file; tests pass a fake.
  openStore?: () => Promise<TrackStore>;
}

export function TrackProvider({ children, openStore = openTrackFile }: Props) {
  const [lib] = useState(() => new TrackLibrary(openStore));
  const trackData = useSyncExternalStore(lib.subscribe, lib.getData, lib.getData);

  useEffect(() => void lib.start(), [lib]);

  const value = useMemo<TrackContextValue>(
    () => ({
      trackData,
      updateSongMetadata: (songId, fields) => lib.change(songMetadataChange(songId, fields)),
      setFolders: (folders) => lib.change(foldersChange(folders)),
      updatePlaylists: (playlists) => lib.change(playlistsChange(playlists)),
      updateSceneAssignment: (sceneId, assignment) => lib.change(sceneAssignmentChange(sceneId, assignment)),
    }),
    [lib, trackData],
  );
  return <TrackContext.Provider value={value}>{children}</TrackContext.Provider>;
}

export function useTrack(): TrackContextValue {
  const value = useContext(TrackContext);
  if (!value) throw new Error("useTrack must be used within a TrackProvider");
  return value;
}
