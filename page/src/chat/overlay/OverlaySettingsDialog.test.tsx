import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import type { ChatViewerSettings } from "../../settings/keys";
import OverlaySettingsDialog from "./OverlaySettingsDialog";
import { toggleSceneOverride } from "./overlayEdits";
import { overlaySettings } from "./testing";

const actions = { edit: () => {}, close: () => {}, browse: () => {}, fetchPosition: () => {}, saveAndApply: () => {} };

function render(copy: ChatViewerSettings, sceneNames: string[], isConnected = true) {
  const html = renderToStaticMarkup(
    <OverlaySettingsDialog copy={copy} sceneNames={sceneNames} isConnected={isConnected} status="" actions={actions} />,
  );
  const rows = [...html.matchAll(/data-overlay-scene="([^"]+)"/g)].map((m) => m[1]);
  const ticked = [...html.matchAll(/data-overlay-allowed="true"[^>]*>(?:<span[^>]*>.*?<\/span>)([^<]+)/g)].map(
    (m) => m[1],
  );
  return { html, rows, ticked };
}

describe("OverlaySettingsDialog", () => {
  it("ticks the allowed scenes by their exact names, in OBS's order", () => {
    const { rows, ticked } = render(overlaySettings({ allowedScenes: ["MAIN", "PAUSE"] }), ["PAUSE", "main", "MAIN"]);
    expect(rows).toEqual(["PAUSE", "main", "MAIN"]);
    expect(ticked).toEqual(["PAUSE", "MAIN"]);
  });

  it("shows an override's fields only while it is on, and no rows while OBS is away", () => {
    const copy = toggleSceneOverride(overlaySettings({ allowedScenes: ["MAIN", "PAUSE"] }), "PAUSE");
    const { html } = render(copy, ["MAIN", "PAUSE"]);
    expect(html).toContain('data-overlay-field="PAUSE.customX"');
    expect(html).not.toContain('data-overlay-field="MAIN.customX"');
    expect(html.match(/個別設定を使う/g)).toHaveLength(2);
    const away = render(copy, ["MAIN", "PAUSE"], false);
    expect(away.rows).toEqual([]);
    expect(away.html).toContain("OBSに接続されていないためシーン一覧を取得できません。");
  });

  it("names the template or says there is none", () => {
    expect(render(overlaySettings({ templatePath: "" }), []).html).toContain("テンプレートが選択されていません");
    expect(render(overlaySettings(), []).html).toContain("/home/me/chat.html");
  });
});
