// The browser's selection and what it lists: the root's folders and the
// tracks of the selected folder or playlist.
import { useEffect, useRef, useState } from "react";
import { invokeCommand } from "../shell/commands";
import { readDir } from "../shell/fs";
import { useLatest } from "../ui/useLatest";
import { orderTracks } from "./browserRules";
import { loadTrackItems, scanFolderTracks, scanRootFolders, type ListingDeps, type MusicFolder } from "./listing";
import type { TrackData, TrackItem } from "./trackData";

export type BrowserView = "folder" | "playlist";

const sameFolders = (a: MusicFolder[], b: MusicFolder[]) =>
  a.length === b.length && a.every((folder, i) => folder.path === b[i]!.path);

const disk: ListingDeps = {
  readDir,
  readTags: (path) => invokeCommand("read_audio_metadata", { path }),
};

export function useListing(root: string, rescans: number, data: Pick<TrackData, "folders" | "playlists">) {
  const [view, setView] = useState<BrowserView>("folder");
  const [folderId, setFolderId] = useState("");
  const [playlistName, setPlaylistName] = useState("");
  const [folders, setFolders] = useState<MusicFolder[]>([]);
  const [tracks, setTracks] = useState<TrackItem[]>([]);
  // Only the newest listing is shown; an older one that finishes later is dropped.
  const generation = useRef(0);
  const order = useLatest(data.folders);

  useEffect(() => {
    if (!root) return;
    let current = true;
    scanRootFolders(root, disk).then(
      (found) => {
        if (!current) return;
        // The same folders again keep their list, so the listing is not read twice.
        setFolders((old) => (sameFolders(old, found) ? old : found));
        if (found.length && view === "folder" && !folderId) setFolderId(found[0]!.id);
      },
      (error: unknown) => console.error("Failed to read BGM root directory:", error),
    );
    return () => {
      current = false;
    };
  }, [root, view, folderId, rescans]);

  // A folder's listing does not hang on the playlists: re-reading every tag
  // of a large folder when a song is added to a playlist would hold the UI thread.
  const playlistPaths = view === "playlist" ? data.playlists[playlistName] : undefined;
  useEffect(() => {
    const folder = folders.find((f) => f.id === folderId);
    if (view === "folder" && !folder) return;
    if (view === "playlist" && !playlistName) return;
    const mine = ++generation.current;
    const listed =
      view === "folder"
        ? scanFolderTracks(folder!, disk).then((items) => orderTracks(items, order.current[folder!.id]))
        : loadTrackItems(playlistPaths ?? [], disk);
    listed.then(
      (items) => mine === generation.current && setTracks(items),
      (error: unknown) => {
        console.error("Failed to scan songs:", error);
        if (mine === generation.current) setTracks([]);
      },
    );
  }, [view, folderId, playlistName, folders, playlistPaths]);

  // The stored order of the folder on screen, also when the library's load
  // ends after the listing: laid over what is shown, without reading again.
  const folderOrder = view === "folder" ? data.folders[folderId] : undefined;
  useEffect(() => {
    if (folderOrder) setTracks((shown) => orderTracks(shown, folderOrder));
  }, [folderOrder]);

  return {
    view,
    folderId,
    playlistName,
    folders,
    tracks,
    setTracks,
    showFolder(id: string) {
      setView("folder");
      setFolderId(id);
    },
    showPlaylist(name: string) {
      if (!name) setView("folder");
      else setView("playlist");
      setPlaylistName(name);
    },
  };
}
