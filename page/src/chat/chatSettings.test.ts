import { describe, expect, it } from "vitest";
import { DEFAULT_CHAT_VIEWER_SETTINGS } from "../settings/keys";
import { fakeSettings } from "../settings/testing";
import { loadChatSettings, storeChatSettings } from "./chatSettings";

describe("chat settings", () => {
  it("lay the stored fields over the defaults, the overlay one level down", async () => {
    const sceneTransforms = { MAIN: { enabled: true, customX: 1, customY: 2, width: 3, height: 4 } };
    const store = await fakeSettings({
      chatViewer: { fontScale: 1.2, overlay: { templatePath: "/t.html", sceneTransforms } },
    });
    expect(loadChatSettings(store)).toBe(loadChatSettings(store));
    expect(loadChatSettings(store)).toEqual({
      fontScale: 1.2,
      overlay: { ...DEFAULT_CHAT_VIEWER_SETTINGS.overlay, templatePath: "/t.html", sceneTransforms },
    });
  });

  it.each([[{}], [{ chatViewer: "text" }], [{ chatViewer: [1] }]])("read as none from %j", async (values) => {
    expect(loadChatSettings(await fakeSettings(values))).toBeNull();
  });

  it("are written and saved whole", async () => {
    const store = await fakeSettings();
    await storeChatSettings(store, { ...DEFAULT_CHAT_VIEWER_SETTINGS, fontScale: 0.5 });
    expect(store.file.values.get("chatViewer")).toEqual({ ...DEFAULT_CHAT_VIEWER_SETTINGS, fontScale: 0.5 });
    expect(store.file.saves).toBe(1);
  });
});
