// A child process spoken to by lines on its standard input and output.
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";

export class Peer {
  constructor(command, args, options = {}) {
    this.child = spawn(command, args, { stdio: ["pipe", "pipe", "ignore"], ...options });
    this.lines = [];
    this.waiting = null;
    createInterface({ input: this.child.stdout }).on("line", (line) => {
      this.lines.push(line);
      this.waiting?.();
    });
    this.child.on("exit", (code) => {
      this.exited = code ?? "signal";
      this.waiting?.();
    });
  }

  async next() {
    while (this.lines.length === 0) {
      if (this.exited !== undefined) throw new Error(`${this.child.spawnargs.join(" ")} exited (${this.exited})`);
      await new Promise((resolve) => (this.waiting = resolve));
      this.waiting = null;
    }
    return this.lines.shift();
  }

  // Skips lines until one starts with `prefix`.
  async until(prefix) {
    for (;;) {
      const line = await this.next();
      if (line.startsWith(prefix)) return line;
    }
  }

  async ask(command, expected) {
    this.send(command);
    const answer = await this.next();
    if (expected && !answer.startsWith(expected)) throw new Error(`${command}: ${answer}`);
    return answer;
  }

  send(command) {
    this.child.stdin.write(command + "\n");
  }

  stop() {
    this.child.stdin.end();
    this.child.kill();
  }
}
