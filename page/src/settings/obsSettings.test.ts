import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeSettings } from "./testing";
import { OBS_PASSWORD_CREDENTIAL, readObsConnectionSettings, saveObsPassword } from "./obsSettings";

const credentials = vi.hoisted(() => ({ entries: new Map<string, string>(), broken: false }));
vi.mock("../shell/credentials", () => ({
  getCredential: async (name: string) => {
    if (credentials.broken) throw "Secret Service unavailable";
    return credentials.entries.get(name) ?? null;
  },
  setCredential: async (name: string, value: string) => void credentials.entries.set(name, value),
  deleteCredential: async (name: string) => void credentials.entries.delete(name),
}));

beforeEach(() => {
  credentials.entries.clear();
  credentials.broken = false;
});
afterEach(() => vi.restoreAllMocks());

describe("readObsConnectionSettings", () => {
  it.each([
    ["nothing stored", {}, { ip: "127.0.0.1", port: "4455", password: "", targetBitrate: "6000", autoConnect: true }],
    [
      "empty texts",
      { obsIp: "", obsPort: "", obsTargetBitrate: "" },
      { ip: "127.0.0.1", port: "4455", targetBitrate: "6000" },
    ],
    [
      "stored values",
      { obsIp: "192.0.2.7", obsPort: "4460", obsTargetBitrate: "2500" },
      { ip: "192.0.2.7", port: "4460", targetBitrate: "2500" },
    ],
    ["auto-connect false", { obsAutoConnect: false }, { autoConnect: false }],
    ["auto-connect true", { obsAutoConnect: true }, { autoConnect: true }],
    ["auto-connect not a bool", { obsAutoConnect: "no" }, { autoConnect: true }],
  ])("%s", async (_name, stored, expected) => {
    await expect(readObsConnectionSettings(await fakeSettings(stored))).resolves.toMatchObject(expected);
  });

  it("reads the password from the credential storage before a clear one left in settings.json", async () => {
    const store = await fakeSettings({ obsPassword: "old-clear" });
    expect((await readObsConnectionSettings(store)).password).toBe("old-clear");
    credentials.entries.set(OBS_PASSWORD_CREDENTIAL, "kept-safe");
    expect((await readObsConnectionSettings(store)).password).toBe("kept-safe");
  });

  it("logs an unreachable credential storage and falls back to the clear value", async () => {
    credentials.broken = true;
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    expect((await readObsConnectionSettings(await fakeSettings({ obsPassword: "old-clear" }))).password).toBe(
      "old-clear",
    );
    expect(log).toHaveBeenCalledWith(
      "Failed to read the OBS password from the credential storage:",
      "Secret Service unavailable",
    );
  });
});

describe("saveObsPassword", () => {
  it("moves the password into the credential storage and drops the clear copy", async () => {
    const store = await fakeSettings({ obsPassword: "old-clear", obsIp: "127.0.0.1" });
    await saveObsPassword(store, "n3w");
    expect(credentials.entries.get(OBS_PASSWORD_CREDENTIAL)).toBe("n3w");
    expect(await store.file.keys()).toEqual(["obsIp"]);
    expect(store.stored("obsPassword")).toBeUndefined();
    expect(store.file.saves).toBe(1);
  });

  it("deletes the credential for an empty password", async () => {
    credentials.entries.set(OBS_PASSWORD_CREDENTIAL, "was-set");
    const store = await fakeSettings();
    await saveObsPassword(store, "");
    expect(credentials.entries.has(OBS_PASSWORD_CREDENTIAL)).toBe(false);
    expect(store.file.saves).toBe(1);
  });
});
