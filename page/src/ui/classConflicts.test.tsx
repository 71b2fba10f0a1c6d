import { renderToStaticMarkup } from "react-dom/server";
import { twMerge } from "tailwind-merge";
import { describe, expect, it } from "vitest";
import MainLayout from "../layout/MainLayout";
import { WithTrackData } from "../music/testing";
import { WithProfiles } from "../profiles/testing";
import ProfileEditor from "../profiles/ProfileEditor";
import { instantProfileTemplate } from "../profiles/streamProfile";
import TwitchPanel from "../twitch/TwitchPanel";
import TrackEditor from "../music/TrackEditor";
import { OBSProvider } from "../obs/OBSProvider";
import { FakeObsClient } from "../obs/testing";
import ProfileView from "../golive/ProfileView";
import StreamControls from "../golive/StreamControls";
import { StreamStartedDialog, StreamStoppedDialog } from "../golive/StreamDialogs";
import { FIXED, profile } from "../golive/testing";
import SettingsModal from "../settings/SettingsModal";

// Two utilities that set the same property on one element: which one shows
// depends on stylesheet order, not on the markup, so the markup must not have any.
function conflictingClasses(markup: string): string[] {
  const conflicts: string[] = [];
  for (const [, classes] of markup.matchAll(/class="([^"]*)"/g)) {
    const written = classes!.split(/\s+/).filter(Boolean);
    const kept = new Set(twMerge(classes!).split(" "));
    const dropped = written.filter((name) => !kept.has(name));
    if (dropped.length) conflicts.push(`${dropped.join(" ")} lost in: ${classes}`);
  }
  return conflicts;
}

const SCREENS: [string, () => React.ReactElement][] = [
  [
    "the main window",
    () => (
      <OBSProvider createClient={() => new FakeObsClient()}>
        <WithTrackData data={{}}>
          <WithProfiles profiles={[]}>
            <MainLayout />
          </WithProfiles>
        </WithTrackData>
      </OBSProvider>
    ),
  ],
  ["the settings dialog", () => <SettingsModal onClose={() => {}} />],
  [
    "the track editor",
    () => (
      <TrackEditor
        track={{ id: "a.mp3", name: "a", path: "/m/a.mp3" }}
        values={{ title: "", artist: "", sceneAssign: "intro", note: "", fadeIn: 0, fadeOut: 0, volumeAdjust: 3 }}
        onChange={() => {}}
        onGain={() => {}}
        onSave={() => {}}
        onClose={() => {}}
      />
    ),
  ],
  ["the settings dialog with the address field highlighted", () => <SettingsModal onClose={() => {}} highlightIp />],
  [
    "the go-live profile view",
    () => (
      <ProfileView
        profiles={[FIXED, profile()]}
        activeProfile={FIXED}
        onSelect={() => {}}
        onInstant={() => {}}
        onNew={() => {}}
        onEdit={() => {}}
        onSaveViewerUrl={() => {}}
      />
    ),
  ],
  [
    "the stream controls",
    () => (
      <>
        {(["idle", "syncing", "success", "error"] as const).map((syncState) => (
          <StreamControls
            key={syncState}
            platform="youtube"
            syncState={syncState}
            canSync
            isStreaming={syncState === "success"}
            onSync={() => {}}
            onStart={() => {}}
            onStop={() => {}}
          />
        ))}
      </>
    ),
  ],
  [
    "the stream dialogs",
    () => (
      <>
        <StreamStartedDialog platform="youtube" activeProfile={FIXED} onOk={() => {}} />
        <StreamStoppedDialog
          platform="youtube"
          activeProfile={profile()}
          deleteUsedProfile
          onDeleteUsedProfile={() => {}}
          onOk={() => {}}
        />
      </>
    ),
  ],
  [
    "the profile editor of a fixed-key profile",
    () => (
      <WithProfiles profiles={[]}>
        <ProfileEditor editTarget={instantProfileTemplate()} onClose={() => {}} />
      </WithProfiles>
    ),
  ],
  [
    "the profile editor of a new profile",
    () => (
      <WithProfiles profiles={[]}>
        <ProfileEditor editTarget={null} onClose={() => {}} />
      </WithProfiles>
    ),
  ],
  ["the Twitch panel", () => <TwitchPanel />],
];

describe("class names", () => {
  it.each(SCREENS)("never set one property twice on an element of %s", (_, screen) => {
    expect(conflictingClasses(renderToStaticMarkup(screen()))).toEqual([]);
  });

  it("give the highlighted address field its amber border", () => {
    const markup = renderToStaticMarkup(<SettingsModal onClose={() => {}} highlightIp />);
    const field = markup.match(/<input id="settings-obs-ip" class="([^"]*)"/)?.[1] ?? "";
    expect(field.split(" ")).toContain("border-amber-500");
    expect(field.split(" ")).not.toContain("border-edge");
  });
});
