// What a process tree costs, read from /proc: the app's UI process and every
// process below it (WebKit's web and network processes).
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";

export const CLOCK_TICKS = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }).trim());

function read(path) {
  try {
    return readFileSync(path, "utf8");
  } catch {
    return ""; // the process ended meanwhile
  }
}

// The fields of /proc/<pid>/stat after the command name (field 3 first).
function statFields(text) {
  return text.slice(text.lastIndexOf(")") + 2).split(" ");
}

// The root and all its descendants.
export function treePids(root) {
  const parentOf = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    const stat = read(`/proc/${entry}/stat`);
    if (stat) parentOf.set(Number(entry), Number(statFields(stat)[1]));
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i++) {
    for (const [pid, parent] of parentOf) if (parent === tree[i]) tree.push(pid);
  }
  return tree;
}

// The process below `root` (the driver that started it) that runs `program`:
// the app's UI process, whose tree holds WebKit's web and network processes.
export function programBelow(root, program) {
  const name = program.split("/").at(-1).slice(0, 15);
  const pid = treePids(root).find((p) => read(`/proc/${p}/comm`).trim() === name);
  if (!pid) throw new Error(`${name} was not found below process ${root}`);
  return pid;
}

// Proportional and resident set sizes summed over the tree, in KiB. PSS
// shares each page among the processes that map it, so the sum counts the
// shared libraries once.
export function treeMemoryKiB(root) {
  let pss = 0;
  let rss = 0;
  for (const pid of treePids(root)) {
    const rollup = read(`/proc/${pid}/smaps_rollup`);
    pss += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
    rss += Number(/^Rss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
  }
  return { pss, rss };
}

// CPU seconds (user + system) of every live process of the tree, by command
// name (the UI process, WebKitWebProcess, WebKitNetworkProcess).
export function treeCpuSecondsByName(root) {
  const byName = new Map();
  for (const pid of treePids(root)) {
    const stat = read(`/proc/${pid}/stat`);
    if (!stat) continue;
    const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
    const fields = statFields(stat);
    const ticks = Number(fields[11]) + Number(fields[12]); // utime, stime
    byName.set(name, (byName.get(name) ?? 0) + ticks / CLOCK_TICKS);
  }
  return byName;
}

// Context switches (voluntary + involuntary) of each thread of one process:
// tid -> {name, switches}.
export function threadSwitches(pid) {
  const threads = new Map();
  let tids = [];
  try {
    tids = readdirSync(`/proc/${pid}/task`);
  } catch {
    return threads;
  }
  for (const tid of tids) {
    const status = read(`/proc/${pid}/task/${tid}/status`);
    const voluntary = Number(/^voluntary_ctxt_switches:\s+(\d+)/m.exec(status)?.[1] ?? 0);
    const involuntary = Number(/^nonvoluntary_ctxt_switches:\s+(\d+)/m.exec(status)?.[1] ?? 0);
    threads.set(Number(tid), { name: read(`/proc/${pid}/task/${tid}/comm`).trim(), switches: voluntary + involuntary });
  }
  return threads;
}
