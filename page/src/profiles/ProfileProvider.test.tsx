import { renderToString } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { ProfileProvider, useProfile, type ProfileContextValue } from "./ProfileProvider";
import { FakeCredentials, FakeProfileStore } from "./testing";

function Probe({ seen }: { seen: ProfileContextValue[] }) {
  seen.push(useProfile());
  return null;
}

describe("useProfile", () => {
  it("throws outside a ProfileProvider", () => {
    expect(() => renderToString(<Probe seen={[]} />)).toThrow("useProfile must be used within a ProfileProvider");
  });

  it("gives the empty list and working operations inside one", async () => {
    const seen: ProfileContextValue[] = [];
    const store = new FakeProfileStore();
    renderToString(
      <ProfileProvider openStore={async () => store} credentials={new FakeCredentials()}>
        <Probe seen={seen} />
      </ProfileProvider>,
    );
    const value = seen[0]!;
    expect(value).toMatchObject({ profiles: [], activeProfileId: "" });
    await value.deleteProfile("none");
    expect(store.file).toEqual({ profiles: [] });
  });
});
