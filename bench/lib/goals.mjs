// The cost goals `make bench` ends with, in the order of its summary: which
// benchmark measures each (its name in the Makefile's bench target), the
// figure's unit, what its range is over (pairs unless `counted` says), the
// goal as the summary writes it and whether a figure meets it. A figure is
// {value, low, high, pairs, unit, peer?, detail?}.
// Each unit: the number as written, and what follows it.
const signed = (x) => `${x >= 0 ? "+" : ""}${x.toFixed(2)}`;
export const UNITS = {
  x: { number: (x) => x.toFixed(2), suffix: "x" },
  ms: { number: (x) => x.toFixed(0), suffix: " ms" },
  core: { number: (x) => (x * 100).toFixed(1), suffix: " %" },
  share: { number: (x) => (x * 100).toFixed(1), suffix: " %" },
  MiB: { number: (x) => x.toFixed(1), suffix: " MiB" },
  "s/min": { number: signed, suffix: " s/min" },
};
export const written = (x, unit) => UNITS[unit].number(x) + UNITS[unit].suffix;
// A goal's round number, without trailing zeros.
const limitText = (x, unit) => String(parseFloat(UNITS[unit].number(x))) + UNITS[unit].suffix;

// Figures are judged as written (2.0001x is 2.00x, at a limit of 2x).
const shown = (x, unit) => Number(UNITS[unit].number(x));
const atMost = (limit, unit) => ({
  goal: `<= ${limitText(limit, unit)}`,
  met: (f) => shown(f.value, unit) <= shown(limit, unit),
});
const under = (limit, unit) => ({
  goal: `< ${limitText(limit, unit)}`,
  met: (f) => shown(f.value, unit) < shown(limit, unit),
});

const DRIFT_SLACK = 0.1; // s/min: about what the chirp's reading resolves over a 40 s round
const FADE_SLACK_MS = 100;

export const GOALS = [
  { id: "connected", bench: "idle", title: "connected to OBS (preview 500 ms) vs bare view", ...atMost(4, "x") },
  { id: "player_shown", bench: "against_ffplay", title: "playing, PLAYER tab shown vs ffplay", ...atMost(1.5, "x") },
  { id: "player_other_tab", bench: "against_ffplay", title: "playing, CHAT tab shown vs ffplay", ...atMost(1.2, "x") },
  {
    id: "player_mixer_tab",
    bench: "against_ffplay",
    title: "playing, MIXER tab (music strip bars) vs ffplay",
    ...atMost(1.2, "x"),
  },
  { id: "mixer_meters", bench: "mixer", title: "MIXER, 5 meters vs without (whole app)", ...atMost(2, "x") },
  { id: "mixer_frame_gap", bench: "mixer", title: "MIXER, 5 meters: worst frame gap", counted: "windows", ...atMost(100, "ms") },
  { id: "chat_cpu", bench: "chat_view", title: "CHAT at 200/s: CPU once full (of a core)", ...under(0.2, "core") },
  { id: "chat_frame_gap", bench: "chat_view", title: "CHAT at 200/s: worst frame gap", ...atMost(100, "ms") },
  { id: "chat_pss_growth", bench: "chat_view", title: "CHAT at 200/s: PSS growth over 5 min", ...atMost(5, "MiB") },
  {
    id: "chat_avatar_pss_growth",
    bench: "chat_view",
    title: "CHAT at 200/s, an avatar per author: PSS growth over 5 min",
    ...atMost(5, "MiB"),
  },
  { id: "switch_quiet", bench: "player", title: "scene switch heard, quiet machine (median)", counted: "switches", ...under(200, "ms") },
  { id: "switch_loaded", bench: "player", title: "scene switch heard, stress-ng --cpu 16 (median)", counted: "switches", ...under(400, "ms") },
  {
    id: "load_dropouts",
    bench: "heard",
    counted: "rounds",
    title: "under load: dropouts (100 ms windows)",
    goal: (f) => `<= paplay's ${written(f.peer, "share")}`,
    met: (f) => f.value <= f.peer,
  },
  {
    id: "load_drift",
    bench: "heard",
    counted: "rounds",
    title: "under load: drift against the clock",
    goal: (f) => `paplay's ${written(f.peer, "s/min")} +-${DRIFT_SLACK}`,
    met: (f) => Math.abs(f.value) <= Math.abs(f.peer) + DRIFT_SLACK,
  },
  {
    id: "load_fade",
    bench: "heard",
    counted: "rounds",
    title: "under load: FADE of 1 s heard",
    goal: `1000 ms +-${FADE_SLACK_MS}`,
    met: (f) => Math.abs(f.value - 1000) <= FADE_SLACK_MS,
  },
  { id: "rest", bench: "idle", title: "at rest, nothing connected, vs bare view", ...atMost(2, "x") },
  { id: "startup", bench: "startup", title: "start-up to page loaded vs bare view", ...atMost(1.3, "x") },
  { id: "startup_pss", bench: "startup", title: "PSS 3 s after load vs bare view", ...atMost(1.2, "x") },
];
