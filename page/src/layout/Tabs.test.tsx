import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { usePanelShown } from "./panelShown";
import Tabs from "./Tabs";

function Probe({ name }: { name: string }) {
  return <span>{`${name}:${usePanelShown() ? "shown" : "hidden"}`}</span>;
}

describe("Tabs", () => {
  it("tells each panel's parts whether theirs is the panel displayed", () => {
    const markup = renderToStaticMarkup(
      <Tabs panels={{ mixer: <Probe name="mixer" />, player: <Probe name="player" />, chat: <Probe name="chat" /> }} />,
    );
    expect(markup.match(/\w+:(shown|hidden)/g)).toEqual(["mixer:shown", "player:hidden", "chat:hidden"]);
  });
});
