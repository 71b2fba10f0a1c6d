import { renderToString } from "react-dom/server";
import { describe, expect, it } from "vitest";
import type { SettingsStore } from "./settingsStore";
import { fakeSettings } from "./testing";
import { SettingsStoreProvider, useSetting, useStoredSetting } from "./useSetting";

function Platform() {
  return <span>{`${useSetting("activePlatform")}/${useStoredSetting("obsHotkey") ?? "none"}`}</span>;
}

const render = (store: SettingsStore) =>
  renderToString(
    <SettingsStoreProvider value={store}>
      <Platform />
    </SettingsStoreProvider>,
  );

describe("useSetting", () => {
  it.each([
    ["stored values", { activePlatform: "twitch", obsHotkey: "Ctrl+O" }, "twitch/Ctrl+O"],
    ["nothing stored", {}, "youtube/none"],
    ["values of the wrong type", { activePlatform: "TWITCH", obsHotkey: 7 }, "youtube/none"],
  ])("reads %s from the store it is given", async (_name, stored, shown) => {
    expect(render(await fakeSettings(stored))).toContain(shown);
  });

  it("reads a change made before the render", async () => {
    const store = await fakeSettings();
    await store.set("activePlatform", "twitch");
    expect(render(store)).toContain("twitch/none");
  });
});
