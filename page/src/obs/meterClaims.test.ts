import { describe, expect, it } from "vitest";
import { MeterClaims } from "./meterClaims";

describe("MeterClaims", () => {
  it("reports shown from the first claim to the last release, once each, a second release counting nothing", () => {
    const claims = new MeterClaims();
    const heard: boolean[] = [];
    const mic = claims.claim();
    claims.follow((shown) => heard.push(shown));
    const mixer = claims.claim();
    mic();
    mic();
    mixer();
    claims.claim();
    expect(heard).toEqual([true, false, true]);
  });
});
