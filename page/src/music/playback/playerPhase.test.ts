import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SceneAssignment } from "../trackData";
import { shownFlags, type Phase } from "./playerPhase";
import { fakePlayer, settle, songAt, trackAt } from "./testing";

const A = "/m/a.mp3";
const B = "/m/b.mp3";
const C = "/m/c.mp3";
const queue = [A, B, C].map(trackAt);
const songs = { ...songAt(A, { fadeOut: 3 }), ...songAt(B), ...songAt(C) };
const song = (id: string): SceneAssignment => ({ type: "song", id });

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

type Fake = ReturnType<typeof fakePlayer>;
type From = "idle" | "loading" | "starting" | "playing" | "paused" | "fading";

// A player brought into `from` by the steps a user would take; holds stay open until `release`.
async function reach(from: From) {
  const fake = fakePlayer({ songs, sceneAssignments: { pause: song("b.mp3") } });
  const opens: (() => void)[] = [];
  const held = () => new Promise<void>((resolve) => opens.push(resolve));
  if (from === "loading") fake.hold.promise = held();
  if (from === "starting") fake.hold.play = held();
  if (from !== "idle") void fake.player.playTrack(trackAt(A), queue);
  await settle();
  fake.hold.promise = undefined;
  fake.hold.play = undefined;
  if (from === "paused" || from === "fading") vi.advanceTimersByTime(2000);
  if (from === "paused") {
    fake.player.meterReport({ l: 0, r: 0, pos: 42 });
    await fake.player.togglePlayPause();
  }
  if (from === "fading") fake.player.fadeOutCurrent();
  const release = () => opens.forEach((open) => open());
  return { fake, release };
}

const actions: Record<string, (fake: Fake) => unknown> = {
  "play B": (fake) => fake.player.playTrack(trackAt(B), "keep"),
  "play/pause": (fake) => fake.player.togglePlayPause(),
  "FADE OUT": (fake) => fake.player.fadeOutCurrent(),
  "a scene without music": (fake) => fake.player.sceneChanged("intro"),
  "a scene playing B": (fake) => fake.player.sceneChanged("pause"),
};

const kindOf = (phase: Readonly<Phase>) => (phase.kind === "paused" ? `paused at ${phase.at}` : phase.kind);

describe("the player's phases", () => {
  it.each<[From, string, string, string]>([
    // from, action, the phase at once, the phase once everything answered
    ["idle", "play B", "loading", "playing"],
    ["idle", "play/pause", "idle", "idle"],
    ["idle", "FADE OUT", "idle", "idle"],
    ["idle", "a scene without music", "idle", "idle"],
    ["idle", "a scene playing B", "loading", "playing"],
    ["loading", "play B", "loading", "playing"],
    ["loading", "FADE OUT", "loading", "playing"],
    ["loading", "a scene without music", "idle", "idle"],
    ["starting", "play B", "loading", "playing"],
    ["starting", "play/pause", "starting", "playing"],
    ["starting", "a scene without music", "fading", "idle"],
    ["starting", "a scene playing B", "fading", "playing"],
    ["playing", "play B", "loading", "playing"],
    ["playing", "play/pause", "paused at 0", "paused at 0"],
    ["playing", "FADE OUT", "fading", "idle"],
    ["playing", "a scene without music", "fading", "idle"],
    ["playing", "a scene playing B", "fading", "playing"],
    ["paused", "play B", "loading", "playing"],
    ["paused", "play/pause", "starting", "playing"],
    ["paused", "FADE OUT", "paused at 42", "paused at 42"],
    ["paused", "a scene without music", "paused at 42", "paused at 42"],
    ["paused", "a scene playing B", "loading", "playing"],
    ["fading", "play B", "loading", "playing"],
    ["fading", "play/pause", "fading", "idle"],
    ["fading", "FADE OUT", "fading", "idle"],
    ["fading", "a scene without music", "fading", "idle"],
    ["fading", "a scene playing B", "fading", "playing"],
  ])("%s, then %s: %s, then %s", async (from, action, atOnce, settled) => {
    const { fake, release } = await reach(from);
    expect(fake.player.getPhase().kind).toBe(from);
    const done = actions[action]!(fake);
    expect(kindOf(fake.player.getPhase())).toBe(atOnce);
    expect(fake.player.getView()).toMatchObject(shownFlags(fake.player.getPhase()));
    release();
    await done;
    await vi.advanceTimersByTimeAsync(10_000);
    expect(kindOf(fake.player.getPhase())).toBe(settled);
    expect(fake.player.getView()).toMatchObject(shownFlags(fake.player.getPhase()));
  });

  it("shows a start as what it follows: silent, playing, or fading", () => {
    expect(shownFlags({ kind: "loading", before: { sound: "silent" } })).toEqual({
      isPlaying: false,
      isFadingOut: false,
    });
    expect(shownFlags({ kind: "starting", before: { sound: "playing" } })).toEqual({
      isPlaying: true,
      isFadingOut: false,
    });
    expect(shownFlags({ kind: "loading", before: { sound: "fading", endsAt: 0 } })).toEqual({
      isPlaying: true,
      isFadingOut: true,
    });
  });

  it("resumes a pause where it stopped, and after a refused resume still there", async () => {
    const { fake } = await reach("paused");
    fake.hold.play = Promise.reject(new Error("engine refused"));
    fake.hold.play.catch(() => {});
    await fake.player.togglePlayPause();
    expect(kindOf(fake.player.getPhase())).toBe("paused at 42");
    fake.hold.play = undefined;
    await fake.player.togglePlayPause();
    expect(fake.player.getPhase().kind).toBe("playing");
    expect(fake.commands("play_bgm").at(-1)).toMatchObject({ path: A, startSecs: 42, fadeInSecs: 0 });
  });
});

describe("reports while the engine has not answered a start", () => {
  it("take a report of the track before at the new track's end as no end, and skip no track", async () => {
    const fake = fakePlayer({ songs });
    await fake.player.playTrack(trackAt(A), queue);
    vi.advanceTimersByTime(2000);
    fake.player.meterReport({ l: 0, r: 0, pos: 100 });
    let open = () => {};
    fake.hold.play = new Promise<void>((resolve) => (open = resolve));
    const starting = fake.player.playTrack(trackAt(B), "keep");
    await settle();
    expect(fake.player.getPhase().kind).toBe("starting");
    // A, still sounding, nears 180 s: the length of B, which the player now measures against.
    fake.player.meterReport({ l: 0, r: 0, pos: 179.95 });
    open();
    await starting;
    await settle();
    expect(fake.commands("play_bgm").map((args) => (args as { path: string }).path)).toEqual([A, B]);
    expect(fake.player.getView()).toMatchObject({ isPlaying: true, currentTrack: trackAt(B) });
  });
});

describe("the end of a track during a scene's fade", () => {
  it("leaves the fade to end and the scene's music to start after it", async () => {
    const fake = fakePlayer({ songs, sceneAssignments: { pause: { ...song("b.mp3"), repeatMode: "none" } } });
    await fake.player.playTrack(trackAt(A), [trackAt(A)]);
    vi.advanceTimersByTime(2000);
    fake.player.meterReport({ l: 0, r: 0, pos: 170 });
    await fake.player.sceneChanged("pause");
    expect(fake.player.getPhase().kind).toBe("fading");
    vi.advanceTimersByTime(1000);
    fake.player.meterReport({ l: 0, r: 0, pos: 179.95 });
    expect(fake.player.getPhase().kind).toBe("fading");
    await vi.advanceTimersByTimeAsync(5000);
    expect(fake.commands("play_bgm").map((args) => (args as { path: string }).path)).toEqual([A, B]);
    expect(fake.player.getView()).toMatchObject({ isPlaying: true, currentTrack: trackAt(B) });
  });
});
