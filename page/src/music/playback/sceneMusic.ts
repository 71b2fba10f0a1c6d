// Which music a scene asks for, and where the main scenes' music resumes.
import { trackNameOf } from "../browserRules";
import type { SceneAssignment, TrackData, TrackItem } from "../trackData";

export const MAIN_SCENES = ["main_youtube", "main_twitch"] as const;

export const isMainScene = (scene: string) => scene === "main" || (MAIN_SCENES as readonly string[]).includes(scene);

export interface MainResumePoint {
  song: TrackItem;
  position: number;
  // seconds, at least 1
  duration: number;
  // ms of the page's monotonic clock
  timestamp: number;
}

type Library = Pick<TrackData, "songs" | "playlists" | "sceneAssignments">;

// A playlist's paths; none for a name the library does not hold.
const playlistPaths = (name: string, library: Library): string[] =>
  (Object.hasOwn(library.playlists, name) && library.playlists[name]) || [];

// Whether an assignment plays this track: the song itself, or a playlist holding its path.
export function namesTrack(assignment: SceneAssignment | undefined, track: TrackItem, library: Library): boolean {
  if (!assignment) return false;
  if (assignment.type === "song") return assignment.id === track.id;
  return playlistPaths(assignment.id, library).includes(track.path);
}

export const assignmentOf = (scene: string, library: Library) =>
  Object.hasOwn(library.sceneAssignments, scene) ? library.sceneAssignments[scene] : undefined;

// The main scene whose resume point a move from `previous` to `scene` leaves.
export function leftMainScene(scene: string, previous: string): string {
  if (scene.startsWith("main_")) return scene;
  if (previous.startsWith("main_")) return previous;
  return "main_youtube";
}

// "main" stands for the main scene that has music, YouTube's first.
export const mainSceneFor = (scene: string, library: Library) =>
  scene !== "main" ? scene : assignmentOf("main_youtube", library) ? "main_youtube" : "main_twitch";

// A song assignment's track, built from its record; none without a path.
export function songTrack(songId: string, library: Library): TrackItem | null {
  const record = Object.hasOwn(library.songs, songId) ? library.songs[songId] : undefined;
  if (!record || typeof record.path !== "string" || !record.path) return null;
  const track: TrackItem = { id: songId, name: trackNameOf(songId), path: record.path };
  if (record.title) track.id3Title = record.title;
  if (record.artist) track.id3Artist = record.artist;
  return track;
}

// `from` is the main scene's resume point, when the music resumes there; the
// offset is worked out when the play goes to the engine, after any wait.
export type SceneMusic =
  | { kind: "none" }
  | { kind: "song"; track: TrackItem; from?: MainResumePoint }
  // The playlist's paths, to be read into tracks; `from` names the track to
  // start instead of the first.
  | { kind: "playlist"; paths: string[]; from?: MainResumePoint };

// The music of `scene`; for a main scene, its resume point when that still
// names the scene's music (the caller then discards a point not used).
export function sceneMusicFor(
  scene: string,
  library: Library,
  resumePoints: ReadonlyMap<string, MainResumePoint>,
): { music: SceneMusic; mainScene?: string; resumed: boolean } {
  const main = isMainScene(scene) ? mainSceneFor(scene, library) : undefined;
  const key = main ?? scene;
  const assignment = assignmentOf(key, library);
  const point = main ? resumePoints.get(main) : undefined;
  const resumed = Boolean(point && namesTrack(assignment, point.song, library));
  const none = { kind: "none" } as const;
  if (!assignment) return { music: none, mainScene: main, resumed: false };
  if (assignment.type === "song") {
    if (resumed) return { music: { kind: "song", track: point!.song, from: point }, mainScene: main, resumed };
    const track = songTrack(assignment.id, library);
    return { music: track ? { kind: "song", track } : none, mainScene: main, resumed: false };
  }
  const paths = playlistPaths(assignment.id, library);
  if (paths.length === 0) return { music: none, mainScene: main, resumed: false };
  return { music: { kind: "playlist", paths, ...(resumed && { from: point }) }, mainScene: main, resumed };
}
