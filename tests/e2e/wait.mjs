// Waiting in the end-to-end tests. A test waits for the very condition it
// asserts next, polled until a deadline; the deadline only bounds a failing
// run, so it is generous: a machine loaded several times over its cores still
// meets it, and a passing run never waits for it.
import assert from "node:assert/strict";

// How long a condition that must come true may take on a loaded machine.
export const DEADLINE_MS = 60_000;
// Between two looks: short against what the tests wait for, long enough not
// to load the page or the app with the looking.
const POLL_MS = 100;

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Resolves with the first truthy value of `check` (sync or async); fails
// naming `what` once `timeoutMs` has passed without one.
export async function waitFor(check, what, timeoutMs = DEADLINE_MS) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) assert.fail(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await pause(POLL_MS);
  }
}

// Proves a negative: `check` holds at every look for `ms`, the shortest span
// in which the mechanism under test would have broken it; fails at the first
// look where it does not. The caller names `ms` and says why it is that long.
export async function holdsFor(check, what, ms) {
  const until = Date.now() + ms;
  for (;;) {
    assert.ok(await check(), `${what} no longer held`);
    if (Date.now() >= until) return;
    await pause(Math.min(POLL_MS, Math.max(0, until - Date.now())));
  }
}
