import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SceneAssignment } from "../trackData";
import { formatTime } from "./rules";
import { statusTitle } from "./statusTitle";
import { fakePlayer, settle, songAt, trackAt } from "./testing";

const A = "/m/a.mp3";
const B = "/m/b.mp3";
const C = "/m/c.mp3";
const queue = [A, B, C].map(trackAt);
const song = (id: string, extra: Partial<SceneAssignment> = {}): SceneAssignment => ({ type: "song", id, ...extra });
const list = (id: string, extra: Partial<SceneAssignment> = {}): SceneAssignment => ({
  type: "playlist",
  id,
  ...extra,
});
const songs = {
  ...songAt(A, { fadeIn: 1.5, fadeOut: 3, volumeAdjust: -4 }),
  ...songAt(B),
  ...songAt(C, { fadeOut: 2 }),
};

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

// Meter reports at `pos`, one per call, as the engine sends them.
const report = (player: { meterReport: (r: { l: number; r: number; pos: number }) => void }, pos: number) =>
  player.meterReport({ l: 50, r: 40, pos });

// Past the first seconds of a track, where a report far from its start still counts as the track before's.
const later = () => vi.advanceTimersByTime(2000);

async function playing(library = {}, options = {}) {
  const fake = fakePlayer({ songs, ...library }, options);
  await fake.player.playTrack(trackAt(A), queue);
  later();
  return fake;
}

const plays = (fake: ReturnType<typeof fakePlayer>) =>
  fake.commands("play_bgm").map((args) => {
    const { path, startSecs, fadeInSecs } = args as { path: string; startSecs: number; fadeInSecs: number };
    return [path, Math.round(startSecs * 1000) / 1000, fadeInSecs];
  });

describe("starting, pausing and fading out", () => {
  it("reads the duration, then plays with the record's fade-in and gain and the listing as the queue", async () => {
    const fake = await playing();
    expect(fake.sent).toEqual([
      ["read_audio_metadata", A],
      ["play_bgm", { path: A, startSecs: 0, fadeInSecs: 1.5, volumeDb: -4, repeatOne: false }],
    ]);
    expect(fake.player.getView()).toMatchObject({ isPlaying: true, duration: 180, queue, currentTrack: trackAt(A) });
  });

  it("pauses at 42 s and resumes there without a fade-in; the remembered place stays for the next pause", async () => {
    const fake = await playing();
    report(fake.player, 42);
    await fake.player.togglePlayPause();
    expect(fake.commands("stop_bgm")).toHaveLength(1);
    expect(fake.player.getView().isPlaying).toBe(false);
    await fake.player.togglePlayPause();
    expect(plays(fake).at(-1)).toEqual([A, 42, 0]);
    expect(fake.player.getView().isPlaying).toBe(true);
  });

  it("FADE OUT fades over the record's fade-out, stops after it, and play starts again from the start with the fade-in", async () => {
    const fake = await playing();
    report(fake.player, 20);
    fake.player.fadeOutCurrent();
    expect(fake.commands("fade_out_stop")).toEqual([3]);
    expect(fake.player.getView()).toMatchObject({ isPlaying: true, isFadingOut: true });
    await fake.player.togglePlayPause();
    expect(fake.commands("play_bgm")).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(2999);
    expect(fake.player.getView().isFadingOut).toBe(true);
    await vi.advanceTimersByTimeAsync(1);
    expect(fake.player.getView()).toMatchObject({ isPlaying: false, isFadingOut: false, currentTrack: trackAt(A) });
    await fake.player.togglePlayPause();
    expect(plays(fake).at(-1)).toEqual([A, 0, 1.5]);
  });

  it("FADE OUT of a track without a fade-out takes the default 2 s", async () => {
    const fake = fakePlayer({ songs });
    await fake.player.playTrack(trackAt(B), queue);
    fake.player.fadeOutCurrent();
    expect(fake.commands("fade_out_stop")).toEqual([2]);
  });

  it("keeps the engine's numbers finite and bounded for records of any shape", async () => {
    const odd = {
      ...songAt(A, { fadeIn: -5, fadeOut: 1e12, volumeAdjust: NaN }),
      ...songAt(B, { fadeIn: Infinity, volumeAdjust: -1e9 }),
      ...songAt(C, { fadeIn: "3" as unknown as number, fadeOut: -1 }),
    };
    const fake = fakePlayer({ songs: odd }, { durations: { [A]: NaN, [B]: -3, [C]: "long" } });
    for (const track of queue) {
      await fake.player.playTrack(track, queue);
      expect(fake.player.getView().duration).toBe(0);
      fake.player.fadeOutCurrent();
    }
    const numbers = fake.sent.flatMap(([, args]) =>
      typeof args === "number" ? [args] : Object.values((args as object) ?? {}).filter((v) => typeof v === "number"),
    );
    expect(numbers.every(Number.isFinite)).toBe(true);
    expect(
      fake
        .commands("play_bgm")
        .map((a) => [(a as { fadeInSecs: number }).fadeInSecs, (a as { volumeDb: number }).volumeDb]),
    ).toEqual([
      [0, 0],
      [0, -60],
      [0, 0],
    ]);
    expect(fake.commands("fade_out_stop")).toEqual([60, 2, 2]);
  });

  it("stays stopped with its track and queue when the engine refuses the start", async () => {
    const fake = fakePlayer({ songs }, { failing: [A] });
    await fake.player.playTrack(trackAt(A), queue);
    expect(fake.player.getView()).toMatchObject({ isPlaying: false, currentTrack: trackAt(A), queue });
    expect(console.error).toHaveBeenCalledWith("Failed to play track:", expect.any(Error));
  });
});

describe("next and previous", () => {
  it("restarts at 3.5 s and goes back at 2 s, to the last from the first", async () => {
    const fake = await playing();
    report(fake.player, 3.5);
    fake.player.playPrevious();
    await settle();
    later();
    report(fake.player, 2);
    fake.player.playPrevious();
    await settle();
    expect(plays(fake).map(([path]) => path)).toEqual([A, A, C]);
  });

  it("takes the other track of two under shuffle, and restarts the only one", async () => {
    const fake = fakePlayer({ songs });
    await fake.player.playTrack(trackAt(A), [A, B].map(trackAt));
    fake.player.toggleShuffle();
    fake.draws.push(0, 0, 1);
    fake.player.playNext();
    await settle();
    await fake.player.playTrack(trackAt(C), [trackAt(C)]);
    fake.player.playNext();
    await settle();
    expect(plays(fake).map(([path]) => path)).toEqual([A, B, C, C]);
  });
});

describe("the end of a track", () => {
  // Plays each started track out with reports near its end.
  async function playOut(fake: ReturnType<typeof fakePlayer>, times: number) {
    for (let i = 0; i < times; i++) {
      report(fake.player, 0.1);
      report(fake.player, 179.9);
      report(fake.player, 179.95);
      await settle();
    }
  }

  it.each([
    ["none", [A, B, C]],
    ["all", [A, B, C, A]],
  ] as const)("a 3-track queue in repeat %s plays %j", async (mode, played) => {
    const fake = fakePlayer({ songs });
    while (fake.player.getView().repeatMode !== mode) fake.player.cycleRepeatMode();
    await fake.player.playTrack(trackAt(A), queue);
    await playOut(fake, 3);
    expect(plays(fake).map(([path]) => path)).toEqual(played);
    expect(fake.player.getView().isPlaying).toBe(mode === "all");
  });

  it("plays the repeated pass and a resume at the gain held live for the track, and at its record's once let go", async () => {
    const fake = fakePlayer({ songs });
    const gains = () => fake.commands("play_bgm").map((args) => (args as { volumeDb: number }).volumeDb);
    await fake.player.playTrack(trackAt(A), [trackAt(A)]);
    fake.player.holdLiveGain("b.mp3", 9);
    fake.player.holdLiveGain("a.mp3", 6);
    await playOut(fake, 1);
    later();
    await fake.player.togglePlayPause();
    await fake.player.togglePlayPause();
    fake.player.holdLiveGain("b.mp3", null);
    await playOut(fake, 1);
    fake.player.holdLiveGain("a.mp3", null);
    await playOut(fake, 1);
    expect(gains()).toEqual([-4, 6, 6, 6, -4]);
  });

  it("takes reports of the ended track that arrive after the next one started as stale, and skips no track", async () => {
    const fake = fakePlayer({ songs });
    await fake.player.playTrack(trackAt(A), queue);
    later();
    report(fake.player, 179.8);
    await settle();
    report(fake.player, 179.85);
    report(fake.player, 179.9);
    vi.advanceTimersByTime(1000);
    report(fake.player, 179.95);
    await settle();
    expect(plays(fake).map(([path]) => path)).toEqual([A, B]);
    report(fake.player, 0.05);
    expect(fake.player.frame(Date.now()).seconds).toBeCloseTo(0.05, 3);
  });

  // A busy page may be given only the newest of the engine's reports: of a
  // track's last quarter second, none but the one at its very length.
  it.each([
    ["the next track of the queue starts", "standby", list("Mix"), [A, B], []],
    ["OUTRO's stream stop is asked for", "outro", song("a.mp3"), [A], [["request-stream-stop"]]],
  ])("at a track's end heard only at its very length, %s", async (_, scene, assignment, started, events) => {
    const fake = fakePlayer({ songs, sceneAssignments: { [scene]: assignment }, playlists: { Mix: [A, B] } });
    fake.player.setAutomations({ outroAutoStop: true });
    await fake.player.sceneChanged(scene);
    await settle();
    later();
    report(fake.player, 179.5);
    vi.advanceTimersByTime(500);
    report(fake.player, 180);
    await settle();
    expect(plays(fake).map(([path]) => path)).toEqual(started);
    expect(fake.events).toEqual(events);
  });

  it("sets its clock from the newest report of a delivery, not from the older ones it holds", async () => {
    const fake = await playing();
    vi.advanceTimersByTime(30_000);
    report(fake.player, 32);
    vi.advanceTimersByTime(1000);
    // The reports of the second since, all arriving now, oldest first.
    fake.delivery.batched = true;
    for (let tenth = 1; tenth <= 10; tenth++) report(fake.player, 32 + tenth / 10);
    fake.endDelivery();
    expect(fake.player.frame(Date.now()).seconds).toBeCloseTo(33, 3);
  });

  it("repeat one leaves the looping to the engine and shows the pass by the duration", async () => {
    const fake = fakePlayer({ songs, sceneAssignments: { standby: song("a.mp3", { repeatMode: "one" }) } });
    await fake.player.sceneChanged("standby");
    await settle();
    expect(fake.commands("play_bgm")).toMatchObject([{ repeatOne: true }]);
    later();
    report(fake.player, 179.9);
    report(fake.player, 190);
    expect(fake.commands("play_bgm")).toHaveLength(1);
    expect(formatTime(fake.player.frame(Date.now()).seconds)).toBe("00:10");
  });

  it.each([
    ["intro", { introAutoSwitch: true }, [["request-scene-change", "main"]]],
    ["outro", { outroAutoStop: true }, [["request-stream-stop"]]],
    ["intro", { introAutoSwitch: false }, []],
  ] as const)("ends the %s music with %j sending %j once", async (scene, automations, sent) => {
    const fake = fakePlayer({ songs, sceneAssignments: { [scene]: song("a.mp3") } });
    fake.player.setAutomations(automations);
    await fake.player.sceneChanged(scene);
    await settle();
    await playOut(fake, 1);
    report(fake.player, 179.99);
    expect(fake.events).toEqual(sent);
    expect(fake.player.getView().isPlaying).toBe(sent.length === 0);
    if (sent.length) expect(fake.player.frame(Date.now())).toMatchObject({ percent: 0, seconds: 0 });
  });

  it("shows a track without a duration full after one second, its time at 00:01, still playing", async () => {
    const fake = fakePlayer({ songs }, { durations: { [A]: 0 } });
    await fake.player.playTrack(trackAt(A), queue);
    report(fake.player, 0.5);
    vi.advanceTimersByTime(3000);
    report(fake.player, 5);
    expect(fake.player.frame(Date.now())).toMatchObject({ percent: 100, seconds: 1 });
    expect(fake.player.getView().isPlaying).toBe(true);
    expect(fake.commands("play_bgm")).toHaveLength(1);
  });

  it("moves to the next track when the engine cannot play one, and stops on the only one", async () => {
    const fake = await playing();
    fake.player.playError({ path: A });
    await settle();
    expect(plays(fake).map(([path]) => path)).toEqual([A, B]);
    await fake.player.playTrack(trackAt(C), [trackAt(C)]);
    fake.player.playError({ path: C });
    expect(fake.player.getView()).toMatchObject({ isPlaying: false, currentTrack: trackAt(C) });
  });
});

describe("scene changes", () => {
  const mainAndStandby = { main_youtube: song("a.mp3"), standby: song("b.mp3") };

  // Back at 50 s (and the time since the last report when the scene changed
  // later); the stop's wait of 0.1 s passes before the play goes out.
  it.each([
    ["left as the report came", 0, 50.1],
    ["left 0.8 s after its last report", 800, 50.9],
  ])("resumes the main song where it would be, with its fade-in, after 20 s in standby, %s", async (_, leftMs, at) => {
    const fake = fakePlayer({ songs, sceneAssignments: mainAndStandby });
    await fake.player.sceneChanged("main_youtube");
    await settle();
    vi.advanceTimersByTime(30_000);
    report(fake.player, 30);
    vi.advanceTimersByTime(leftMs);
    await fake.player.sceneChanged("standby");
    expect(fake.commands("fade_out_stop")).toEqual([3]);
    await vi.advanceTimersByTimeAsync(3000);
    vi.advanceTimersByTime(17_000);
    await fake.player.sceneChanged("main_youtube");
    await vi.advanceTimersByTimeAsync(100);
    expect(plays(fake)).toEqual([
      [A, 0, 1.5],
      [B, 0, 0],
      [A, at, 1.5],
    ]);
  });

  // The resume offset counts the time up to the play command: the fade of
  // the track before, and a tag read or a playlist load that waits.
  it.each([
    ["after a 2 s fade-out of the standby song", { standby: song("c.mp3") }, 0, 52],
    ["after a tag read that ends 0.5 s in", {}, 500, 50.5],
    ["from a playlist that takes 0.5 s to load", { main_youtube: list("Main") }, 500, 50.6],
  ])("resumes the main track %s where it is when the play is sent", async (_, assignments, waitMs, at) => {
    const fake = fakePlayer({
      songs,
      sceneAssignments: { ...mainAndStandby, ...assignments },
      playlists: { Main: [A, B] },
    });
    await fake.player.sceneChanged("main_youtube");
    await settle();
    vi.advanceTimersByTime(30_000);
    report(fake.player, 30);
    await fake.player.sceneChanged("standby");
    await vi.advanceTimersByTimeAsync(3000);
    vi.advanceTimersByTime(17_000);
    let release = () => {};
    if (waitMs) fake.hold.promise = new Promise<void>((resolve) => (release = resolve));
    const change = fake.player.sceneChanged("main_youtube");
    await vi.advanceTimersByTimeAsync(waitMs);
    release();
    await change;
    await vi.advanceTimersByTimeAsync(2000);
    expect(plays(fake).at(-1)).toEqual([A, at, 1.5]);
  });

  it("starts the main scene's new song from the start when its assignment changed meanwhile", async () => {
    const fake = fakePlayer({ songs, sceneAssignments: mainAndStandby });
    await fake.player.sceneChanged("main_youtube");
    await settle();
    report(fake.player, 30);
    await fake.player.sceneChanged("standby");
    await vi.advanceTimersByTimeAsync(3000);
    fake.data.current = { ...fake.data.current, sceneAssignments: { ...mainAndStandby, main_youtube: song("c.mp3") } };
    await fake.player.sceneChanged("main_youtube");
    await vi.advanceTimersByTimeAsync(100);
    expect(plays(fake).at(-1)).toEqual([C, 0, 0]);
  });

  it("plays on without a command when the new scene's music is the sounding track", async () => {
    const fake = fakePlayer({
      songs,
      sceneAssignments: { standby: song("a.mp3"), pause: list("Mix") },
      playlists: { Mix: [A, B] },
    });
    await fake.player.sceneChanged("standby");
    await settle();
    const before = fake.sent.length;
    await fake.player.sceneChanged("pause");
    await vi.advanceTimersByTimeAsync(5000);
    expect(fake.sent.slice(before)).toEqual([]);
    expect(fake.player.getView().isPlaying).toBe(true);
  });

  it("fades out over 3 s into a scene without music and ends with no track", async () => {
    const fake = fakePlayer({ songs, sceneAssignments: { standby: song("a.mp3") } });
    await fake.player.sceneChanged("standby");
    await settle();
    await fake.player.sceneChanged("pause");
    expect(fake.player.getView()).toMatchObject({ isPlaying: true, isFadingOut: true });
    await vi.advanceTimersByTimeAsync(3000);
    expect(fake.player.getView()).toMatchObject({
      isPlaying: false,
      isFadingOut: false,
      currentTrack: null,
      queue: [],
    });
    expect(statusTitle(fake.player.getView().currentTrack, false, songs).text).toBe("NO BGM SELECTED");
  });

  it.each([
    ["a song without a record", { pause: song("gone.mp3") }],
    ["a song whose record has no path", { pause: song("nopath.mp3") }],
    ["an empty playlist", { pause: list("Empty") }],
    ["a missing playlist", { pause: list("Nowhere") }],
  ])("treats %s as a scene without music", async (_, assignments) => {
    const library = { songs: { ...songs, "nopath.mp3": { title: "x" } }, playlists: { Empty: [] } };
    const fake = fakePlayer({ ...library, sceneAssignments: { standby: song("c.mp3"), ...assignments } });
    await fake.player.sceneChanged("standby");
    await settle();
    await fake.player.sceneChanged("pause");
    await vi.advanceTimersByTimeAsync(2000);
    expect(fake.commands("fade_out_stop")).toEqual([2]);
    expect(fake.player.getView()).toMatchObject({ isPlaying: false, isFadingOut: false, currentTrack: null });
  });

  it("stops at once for a track without a fade-out, and leaves a stopped player alone", async () => {
    const fake = fakePlayer({ songs, sceneAssignments: { standby: song("b.mp3") } });
    await fake.player.sceneChanged("pause");
    expect(fake.sent).toEqual([]);
    await fake.player.sceneChanged("standby");
    await settle();
    await fake.player.sceneChanged("pause");
    expect(fake.commands("stop_bgm")).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(100);
    expect(fake.player.getView().currentTrack).toBeNull();
  });

  // The play goes out in the turn the wait ends: the length was read during it.
  it.each([
    ["a stop and 100 ms for a track without a fade-out", "b.mp3", ["stop_bgm"], 100],
    ["its fade-out of 3 s", "a.mp3", ["fade_out_stop", 3], 3000],
  ])("reads the next track's length during %s, then plays at once", async (_, from, silence, waitMs) => {
    const fake = fakePlayer({ songs, sceneAssignments: { standby: song(from), pause: song("c.mp3") } });
    await fake.player.sceneChanged("standby");
    await settle();
    const before = fake.sent.length;
    await fake.player.sceneChanged("pause");
    await settle();
    expect(fake.sent.slice(before)).toEqual([silence, ["read_audio_metadata", C]]);
    vi.advanceTimersByTime(waitMs - 1);
    expect(fake.sent.length).toBe(before + 2);
    vi.advanceTimersByTime(1);
    expect(fake.sent.slice(before + 2)).toEqual([
      ["play_bgm", { path: C, startSecs: 0, fadeInSecs: 0, volumeDb: 0, repeatOne: false }],
    ]);
    await settle();
    expect(fake.player.getView()).toMatchObject({ isPlaying: true, isFadingOut: false, currentTrack: trackAt(C) });
  });

  it("tells its listeners of the start once, after the play has gone out", async () => {
    const fake = fakePlayer({ songs, sceneAssignments: { standby: song("b.mp3"), pause: song("c.mp3") } });
    await fake.player.sceneChanged("standby");
    await settle();
    await fake.player.sceneChanged("pause");
    await settle();
    const heard: unknown[][] = [];
    fake.player.subscribe(() => void heard.push(plays(fake).map(([path]) => path)));
    vi.advanceTimersByTime(100);
    expect(plays(fake).map(([path]) => path)).toEqual([B, C]);
    expect(heard).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(heard).toEqual([[B, C]]);
    expect(fake.player.getView().currentTrack).toEqual(trackAt(C));
  });

  it("sends the play when a length read slower than the pause comes, with the length shown", async () => {
    const fake = fakePlayer(
      { songs, sceneAssignments: { standby: song("b.mp3"), pause: song("c.mp3") } },
      { durations: { [C]: 42 } },
    );
    await fake.player.sceneChanged("standby");
    await settle();
    let open = () => {};
    fake.hold.promise = new Promise<void>((resolve) => (open = resolve));
    await fake.player.sceneChanged("pause");
    await vi.advanceTimersByTimeAsync(500);
    expect(plays(fake).map(([path]) => path)).toEqual([B]);
    expect(fake.player.getView()).toMatchObject({ isPlaying: true, isFadingOut: true, currentTrack: trackAt(C) });
    open();
    await settle();
    expect(plays(fake).map(([path]) => path)).toEqual([B, C]);
    expect(fake.player.getView()).toMatchObject({ isPlaying: true, isFadingOut: false, duration: 42 });
  });

  it("starts a scene's playlist at its first track, also with shuffle on, with the playlist as the queue", async () => {
    const fake = fakePlayer({
      songs,
      playlists: { Mix: [B, C] },
      sceneAssignments: { intro: list("Mix", { isShuffle: true }) },
    });
    await fake.player.sceneChanged("intro");
    await settle();
    expect(fake.player.getView()).toMatchObject({
      shuffle: true,
      currentTrack: trackAt(B),
      queue: [B, C].map(trackAt),
    });
  });

  it("takes the scene's repeat and shuffle, stores the buttons' changes in its assignment, and keeps them elsewhere", async () => {
    const fake = fakePlayer({ songs, sceneAssignments: { intro: song("a.mp3", { repeatMode: "one" }) } });
    await fake.player.sceneChanged("intro");
    expect(fake.player.getView()).toMatchObject({ repeatMode: "one", shuffle: false });
    fake.player.cycleRepeatMode();
    fake.player.toggleShuffle();
    expect(fake.data.current.sceneAssignments.intro).toEqual(song("a.mp3", { repeatMode: "none", isShuffle: true }));
    await fake.player.sceneChanged("pause");
    expect(fake.player.getView()).toMatchObject({ repeatMode: "none", shuffle: true });
    fake.data.current = { ...fake.data.current, sceneAssignments: { pause: song("b.mp3") } };
    fake.player.libraryChanged();
    expect(fake.player.getView()).toMatchObject({ repeatMode: "all", shuffle: false });
  });
});

describe("input from outside", () => {
  it("takes odd meter reports, scene ids and names of the object prototype without a fault", async () => {
    const fake = fakePlayer({
      songs,
      playlists: { Mix: [A] },
      sceneAssignments: { pause: list("toString"), outro: song("constructor"), standby: list("Mix") },
    });
    await fake.player.sceneChanged("standby");
    await settle();
    for (const payload of [null, undefined, 5, "x", { l: NaN, r: Infinity, pos: "9" }, { pos: -Infinity }]) {
      fake.player.meterReport(payload);
    }
    expect(fake.player.frame(Date.now())).toMatchObject({ left: 0, right: 0 });
    for (const scene of ["constructor", "__proto__", "toString", "main", "", "main_youtube"])
      await fake.player.sceneChanged(scene);
    await fake.player.sceneChanged("pause");
    await fake.player.sceneChanged("outro");
    await vi.advanceTimersByTimeAsync(5000);
    expect(fake.player.getView()).toMatchObject({ isPlaying: false, isFadingOut: false, currentTrack: null });
    const numbers = fake.sent.flatMap(([, args]) => Object.values(typeof args === "object" && args ? args : { args }));
    expect(numbers.filter((v) => typeof v === "number").every(Number.isFinite)).toBe(true);
  });
});

describe("one pending transition", () => {
  it("a start by hand during a scene's fade cancels the scene's start", async () => {
    const fake = fakePlayer({ songs, sceneAssignments: { standby: song("a.mp3"), pause: song("b.mp3") } });
    await fake.player.sceneChanged("standby");
    await settle();
    await fake.player.sceneChanged("pause");
    await vi.advanceTimersByTimeAsync(1000);
    await fake.player.playTrack(trackAt(C), queue);
    await vi.advanceTimersByTimeAsync(5000);
    expect(plays(fake).map(([path]) => path)).toEqual([A, C]);
    expect(fake.player.getView()).toMatchObject({ isPlaying: true, isFadingOut: false, currentTrack: trackAt(C) });
  });

  it("a scene change during FADE OUT's wait cancels its stop", async () => {
    const fake = fakePlayer({ songs, sceneAssignments: { pause: song("b.mp3") } });
    await fake.player.playTrack(trackAt(C), queue);
    fake.player.fadeOutCurrent();
    await vi.advanceTimersByTimeAsync(500);
    await fake.player.sceneChanged("pause");
    await vi.advanceTimersByTimeAsync(1500);
    expect(plays(fake).map(([path]) => path)).toEqual([C, B]);
    await vi.advanceTimersByTimeAsync(5000);
    expect(fake.player.getView()).toMatchObject({ isPlaying: true, isFadingOut: false, currentTrack: trackAt(B) });
  });

  it("scene changes faster than the fade add no fade and start the newest scene's music when the first fade ends", async () => {
    const fake = fakePlayer({
      songs,
      sceneAssignments: { standby: song("a.mp3"), pause: song("b.mp3"), outro: song("c.mp3") },
    });
    await fake.player.sceneChanged("standby");
    await settle();
    await fake.player.sceneChanged("pause");
    await vi.advanceTimersByTimeAsync(1000);
    await fake.player.sceneChanged("outro");
    await vi.advanceTimersByTimeAsync(1000);
    await fake.player.sceneChanged("intro");
    await vi.advanceTimersByTimeAsync(500);
    await fake.player.sceneChanged("outro");
    await vi.advanceTimersByTimeAsync(499);
    expect(fake.commands("fade_out_stop")).toEqual([3]);
    expect(plays(fake).map(([path]) => path)).toEqual([A]);
    await vi.advanceTimersByTimeAsync(1);
    expect(plays(fake).map(([path]) => path)).toEqual([A, C]);
    expect(fake.player.getView()).toMatchObject({ isPlaying: true, isFadingOut: false, currentTrack: trackAt(C) });
  });

  it("starts the fading track again when its scene comes back during the fade", async () => {
    const fake = fakePlayer({ songs, sceneAssignments: { standby: song("a.mp3") } });
    await fake.player.sceneChanged("standby");
    await settle();
    await fake.player.sceneChanged("pause");
    await vi.advanceTimersByTimeAsync(1000);
    await fake.player.sceneChanged("standby");
    await vi.advanceTimersByTimeAsync(2000);
    expect(plays(fake).map(([path]) => path)).toEqual([A, A]);
    expect(fake.player.getView()).toMatchObject({ isPlaying: true, isFadingOut: false, currentTrack: trackAt(A) });
  });

  it("a start still reading its duration is dropped when a newer one comes", async () => {
    const fake = fakePlayer({ songs, sceneAssignments: { pause: song("b.mp3") } });
    let open = () => {};
    fake.hold.promise = new Promise<void>((resolve) => (open = resolve));
    const first = fake.player.playTrack(trackAt(A), queue);
    fake.hold.promise = undefined;
    await fake.player.sceneChanged("pause");
    await settle();
    open();
    await first;
    expect(plays(fake).map(([path]) => path)).toEqual([B]);
    expect(fake.player.getView().currentTrack).toEqual(trackAt(B));
  });

  it("a playlist that loads after a newer scene change is not started", async () => {
    const fake = fakePlayer({
      songs,
      playlists: { Mix: [A, B] },
      sceneAssignments: { intro: list("Mix"), pause: song("c.mp3") },
    });
    let open = () => {};
    fake.hold.promise = new Promise<void>((resolve) => (open = resolve));
    const first = fake.player.sceneChanged("intro");
    fake.hold.promise = undefined;
    await fake.player.sceneChanged("pause");
    await settle();
    open();
    await first;
    await vi.advanceTimersByTimeAsync(5000);
    expect(plays(fake).map(([path]) => path)).toEqual([C]);
    expect(fake.player.getView().currentTrack).toEqual(trackAt(C));
  });

  it("the newest of two scene changes wins when the older playlist loads first", async () => {
    const fake = fakePlayer({
      songs,
      playlists: { One: [A], Two: [B] },
      sceneAssignments: { intro: list("One"), outro: list("Two") },
    });
    let openFirst = () => {};
    fake.hold.promise = new Promise<void>((resolve) => (openFirst = resolve));
    const first = fake.player.sceneChanged("intro");
    let openSecond = () => {};
    fake.hold.promise = new Promise<void>((resolve) => (openSecond = resolve));
    const second = fake.player.sceneChanged("outro");
    openFirst();
    await first;
    fake.hold.promise = undefined;
    openSecond();
    await second;
    await vi.advanceTimersByTimeAsync(5000);
    expect(plays(fake).map(([path]) => path)).toEqual([B]);
    expect(fake.player.getView()).toMatchObject({ isPlaying: true, currentTrack: trackAt(B) });
  });

  it("a scene change to the track whose start after a fade is under way starts it, not left FADING OUT", async () => {
    const fake = fakePlayer({
      songs,
      sceneAssignments: { standby: song("a.mp3"), pause: song("b.mp3"), intro: song("b.mp3") },
    });
    await fake.player.sceneChanged("standby");
    await settle();
    let open = () => {};
    fake.hold.promise = new Promise<void>((resolve) => (open = resolve));
    await fake.player.sceneChanged("pause");
    await vi.advanceTimersByTimeAsync(3000);
    fake.hold.promise = undefined;
    await fake.player.sceneChanged("intro");
    open();
    await vi.advanceTimersByTimeAsync(5000);
    expect(fake.player.getView()).toMatchObject({ isPlaying: true, isFadingOut: false, currentTrack: trackAt(B) });
    expect(plays(fake).map(([path]) => path)).toEqual([A, B]);
  });

  it("a scene without music during an unanswered start stops what the engine may be playing", async () => {
    const fake = fakePlayer({ songs });
    let open = () => {};
    fake.hold.play = new Promise<void>((resolve) => (open = resolve));
    const starting = fake.player.playTrack(trackAt(A), queue);
    await settle();
    await fake.player.sceneChanged("pause");
    open();
    await starting;
    await vi.advanceTimersByTimeAsync(3000);
    expect(fake.sent.map(([cmd]) => cmd)).toEqual(["read_audio_metadata", "play_bgm", "fade_out_stop"]);
    expect(fake.player.getView()).toMatchObject({ isPlaying: false, isFadingOut: false, currentTrack: null });
  });

  it("a scene's start that the engine refuses leaves the player stopped, and play works again", async () => {
    const fake = fakePlayer(
      { songs, sceneAssignments: { standby: song("a.mp3"), pause: song("b.mp3") } },
      { failing: [B] },
    );
    await fake.player.sceneChanged("standby");
    await settle();
    await fake.player.sceneChanged("pause");
    await vi.advanceTimersByTimeAsync(3000);
    expect(fake.player.getView()).toMatchObject({ isPlaying: false, isFadingOut: false, currentTrack: trackAt(B) });
    expect(console.error).toHaveBeenCalledWith("Failed to play track via scene change:", expect.any(Error));
    await fake.player.togglePlayPause();
    expect(fake.commands("play_bgm")).toHaveLength(3);
  });
});

describe("the status bar title", () => {
  const track = trackAt(A);
  it.each([
    [null, false, {}, { text: "NO BGM SELECTED", lit: false }],
    [track, true, {}, { text: "a", lit: true }],
    [track, false, {}, { text: "a (STOPPED)", lit: false }],
    [{ ...track, id3Title: "Tag" }, true, {}, { text: "Tag", lit: true }],
    [{ ...track, id3Title: "Tag" }, false, { "a.mp3": { title: "Mine" } }, { text: "Mine (STOPPED)", lit: false }],
  ])("%j playing %s with songs %j shows %j", (item, isPlaying, records, shown) => {
    expect(statusTitle(item, isPlaying, records)).toEqual(shown);
  });
});
