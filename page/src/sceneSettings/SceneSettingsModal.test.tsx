import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { WithTrackData } from "../music/testing";
import type { TrackData } from "../music/trackData";
import SceneSettingsModal from "./SceneSettingsModal";

function markup(sceneName: string, data: Partial<TrackData> = {}) {
  return renderToStaticMarkup(
    <WithTrackData data={data}>
      <SceneSettingsModal sceneName={sceneName} onClose={() => {}} />
    </WithTrackData>,
  );
}

describe("SceneSettingsModal", () => {
  it.each([
    ["intro", "INTRO AUTOMATION", "BGM終了後に自動でMAINシーンへ切り替える"],
    ["outro", "OUTRO AUTOMATION", "BGM終了後に自動で配信を終了する"],
  ])("shows the automation box for %s only", (scene, title, label) => {
    const html = markup(scene);
    expect(html).toContain(title);
    expect(html).toContain(label);
  });

  it.each(["standby", "pause", "main_youtube"])("shows no automation box for %s", (scene) => {
    const html = markup(scene);
    expect(html).not.toContain('id="scene-automation"');
    expect(html).not.toMatch(/(INTRO|OUTRO) AUTOMATION/);
  });

  it("shows a playlist with its shuffle switch, a song with its fade sliders and title", () => {
    const playlist = markup("pause", { sceneAssignments: { pause: { type: "playlist", id: "Chill" } } });
    expect(playlist).toContain("Chill");
    expect(playlist).toContain("SHUFFLE (Playlist)");
    expect(playlist).not.toContain("FADE IN (SEC)");
    const song = markup("pause", {
      sceneAssignments: { pause: { type: "song", id: "a.mp3" } },
      songs: { "a.mp3": { title: "Morning", artist: "Sox", fadeIn: 2 } },
    });
    expect(song).toContain("Morning");
    expect(song).toContain("FADE IN (SEC)");
    expect(song).toContain("2s");
    expect(song).not.toContain("SHUFFLE (Playlist)");
  });

  it("says so without an assignment, and titles the scene in capitals", () => {
    const html = markup("main_youtube");
    expect(html).toContain("BGM is not assigned to this scene.");
    expect(html).toMatch(/main_youtube SCENE SETTINGS/);
    expect(html).toContain("uppercase");
  });
});
