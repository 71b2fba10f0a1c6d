import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import ProfileEditor from "./ProfileEditor";
import { instantProfileTemplate, type StreamProfile } from "./streamProfile";
import { profile, WithProfiles } from "./testing";

const markup = (target: StreamProfile | null) =>
  renderToStaticMarkup(
    <WithProfiles profiles={[]}>
      <ProfileEditor editTarget={target} onClose={() => {}} />
    </WithProfiles>,
  );

describe("ProfileEditor", () => {
  it.each([
    [
      "a new profile",
      null,
      ["Add New Profile", 'data-field="streamUrl"', "情報を取得"],
      ["DELETE PROFILE", "固定キー"],
    ],
    [
      "an ordinary profile",
      profile({ id: "p", title: "t" }),
      ["Edit Profile", "DELETE PROFILE", 'data-field="scheduledStartTime"'],
      ['data-field="channelUrl"'],
    ],
    [
      "the instant template",
      instantProfileTemplate(),
      ["Edit Profile", "DELETE PROFILE", "⚡ 固定キー (即時配信)", 'data-field="channelUrl"', "自動検出モード"],
      ['data-field="streamUrl"', "情報を取得", "※自動", 'data-field="scheduledStartTime"'],
    ],
  ])("shows the fields of %s", (_case, target, shown, hidden) => {
    const html = markup(target);
    for (const text of shown) expect(html).toContain(text);
    for (const text of hidden) expect(html).not.toContain(text);
  });

  it("masks the stream key and keeps SAVE PROFILE off until the form is complete", () => {
    const html = markup(profile({ id: "p", title: "t", streamKey: "secret", streamUrl: "" }));
    expect(html).toMatch(/<input data-field="streamKey" type="password"/);
    expect(html).toMatch(/<button[^>]*data-action="save-profile"[^>]*disabled=""/);
  });
});
