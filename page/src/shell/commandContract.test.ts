import { describe, expect, it } from "vitest";
import { contractMismatches, type NativeCommandTable, type PageArgs } from "./commandContract";
import { COMMAND_ARGS } from "./commands";

// The native build writes the table; `make test` gives its path.
const dumpPath = import.meta.env.TANDREL_COMMAND_TABLE as string | undefined;

const table = (commands: NativeCommandTable["commands"]): NativeCommandTable => ({ commands });
const arg = (key: string, type = "text", required = true) => ({ key, type, required });

interface Case {
  case: string;
  native: NativeCommandTable["commands"];
  page: PageArgs;
  problems: string[];
}

describe("holding the page's commands against the native table", () => {
  it.each<Case>([
    {
      case: "equal views",
      native: [{ name: "greet", kind: "sync", args: [arg("name")] }],
      page: { greet: { name: "text" } },
      problems: [],
    },
    {
      case: "a renamed argument",
      native: [{ name: "read_audio_metadata", kind: "blocking", args: [arg("file")] }],
      page: { read_audio_metadata: { path: "text" } },
      problems: [
        "read_audio_metadata.file: the native side reads it, the page never sends it",
        "read_audio_metadata.path: the page sends it, the native side never reads it",
      ],
    },
    {
      case: "another type or an optional key",
      native: [
        { name: "play_bgm", kind: "sync", args: [arg("startSecs", "number"), arg("repeatOne", "boolean", false)] },
      ],
      page: { play_bgm: { startSecs: "text", repeatOne: "boolean" } },
      problems: [
        "play_bgm.startSecs: the native side reads number, the page sends text",
        "play_bgm.repeatOne: the native side reads boolean?, the page sends boolean",
      ],
    },
    {
      case: "a command on one side only",
      native: [{ name: "stop_bgm", kind: "sync", args: [] }],
      page: { stop_bgm: {}, fade_out_stop: { fadeOutSecs: "number" } },
      problems: ["fade_out_stop: the page calls it, the native command table has no such command"],
    },
    {
      case: "a native command the page lacks",
      native: [{ name: "greet", kind: "sync", args: [arg("name")] }],
      page: {},
      problems: ["greet: in the native command table, missing from the page's commands"],
    },
  ])("names $case by command and key", ({ native, page, problems }) => {
    expect(contractMismatches(table(native), page)).toEqual(problems);
  });
});

describe("the native command table", () => {
  // Outside `make test` no table may have been built: the check is skipped, and says so.
  it.skipIf(dumpPath === undefined)(
    dumpPath === undefined
      ? "is not checked: no TANDREL_COMMAND_TABLE given (`make test` gives the build's command_table.json)"
      : "matches the page's commands, argument keys and types",
    async () => {
      let native: NativeCommandTable;
      try {
        native = ((await import(/* @vite-ignore */ dumpPath!)) as { default: NativeCommandTable }).default;
      } catch (error) {
        throw new Error(`cannot read the native command table at ${dumpPath} (the native build writes it): ${error}`);
      }
      expect(contractMismatches(native, COMMAND_ARGS)).toEqual([]);
    },
  );
});
