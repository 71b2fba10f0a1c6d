import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { WithTrackData } from "../music/testing";
import { WithProfiles } from "../profiles/testing";
import { OBSProvider } from "../obs/OBSProvider";
import { FakeObsClient } from "../obs/testing";
import MainLayout from "./MainLayout";

// The markup of each scene tile, by its label.
function tiles(markup: string): Map<string, string> {
  const parts = markup.split(/(?=<button[^>]*data-scene-tile=")/).slice(1);
  return new Map(parts.map((part) => [/data-scene-tile="([^"]+)"/.exec(part)![1]!, part.split("</button>")[0]!]));
}

describe("scene tiles", () => {
  it("show the music badge for the scenes the library assigns music to", () => {
    const markup = renderToStaticMarkup(
      <OBSProvider createClient={() => new FakeObsClient()}>
        <WithTrackData
          data={{
            sceneAssignments: { main_youtube: { type: "playlist", id: "Chill" }, pause: { type: "song", id: "a.mp3" } },
          }}
        >
          <WithProfiles profiles={[]}>
            <MainLayout />
          </WithProfiles>
        </WithTrackData>
      </OBSProvider>,
    );
    const withBadge = [...tiles(markup)]
      .filter(([, tile]) => tile.includes('aria-label="music"'))
      .map(([label]) => label);
    expect(withBadge).toEqual(["MAIN", "PAUSE"]);
  });
});
