// Holds the page's view of the native commands (COMMAND_ARGS of commands.ts) against the
// table that the native build writes (command_table.json) and names every
// difference by command and key.
export interface NativeArg {
  key: string;
  type: string;
  required: boolean;
}

export interface NativeCommandTable {
  commands: { name: string; kind: string; args: NativeArg[] }[];
}

export type PageArgs = Readonly<Record<string, Readonly<Record<string, string>>>>;

const kindOf = (arg: NativeArg) => (arg.required ? arg.type : `${arg.type}?`);

export function contractMismatches(native: NativeCommandTable, page: PageArgs): string[] {
  const problems: string[] = [];
  const nativeNames = new Set(native.commands.map((command) => command.name));
  for (const name of Object.keys(page)) {
    if (!nativeNames.has(name))
      problems.push(`${name}: the page calls it, the native command table has no such command`);
  }
  for (const command of native.commands) {
    const pageArgs = Object.hasOwn(page, command.name) ? page[command.name] : undefined;
    if (!pageArgs) {
      problems.push(`${command.name}: in the native command table, missing from the page's commands`);
      continue;
    }
    const nativeKeys = new Set(command.args.map((arg) => arg.key));
    for (const arg of command.args) {
      const given = Object.hasOwn(pageArgs, arg.key) ? pageArgs[arg.key] : undefined;
      if (given === undefined)
        problems.push(`${command.name}.${arg.key}: the native side reads it, the page never sends it`);
      else if (given !== kindOf(arg))
        problems.push(`${command.name}.${arg.key}: the native side reads ${kindOf(arg)}, the page sends ${given}`);
    }
    for (const key of Object.keys(pageArgs)) {
      if (!nativeKeys.has(key))
        problems.push(`${command.name}.${key}: the page sends it, the native side never reads it`);
    }
  }
  return problems;
}
