// A second web engine for the generated overlay page, as OBS's browser
// source would show it: WebKit's MiniBrowser under a WebKitWebDriver of its
// own (one driver serves one session), both stopped by process id.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { freePort, startProcess, stopProcess } from "../obs/process.mjs";
import { waitFor } from "../obs/page.mjs";
import { WebDriverSession } from "../webdriver.mjs";

const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

export async function openInWebEngine(url) {
  const dir = mkdtempSync(join(tmpdir(), "tandrel-overlay-engine-"));
  const port = await freePort();
  const driver = startProcess("WebKitWebDriver", [`--port=${port}`], {
    env: process.env,
    cwd: dir,
    log: join(dir, "driver.log"),
  });
  const base = `http://127.0.0.1:${port}`;
  let session;
  try {
    await waitFor(
      () =>
        fetch(`${base}/status`).then(
          (r) => r.ok,
          () => false,
        ),
      "the second WebKitWebDriver",
    );
    // MiniBrowser takes automation only when told so.
    const capabilities = {
      alwaysMatch: {
        "webkitgtk:browserOptions": {
          binary: MINIBROWSER,
          args: ["--automation"],
        },
      },
    };
    const response = await fetch(`${base}/session`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ capabilities }),
      signal: AbortSignal.timeout(30_000),
    }).then((r) => r.json());
    session = new WebDriverSession(base, response.value.sessionId);
    await session.command("POST", "/url", { url });
  } catch (error) {
    await stopProcess(driver);
    rmSync(dir, { recursive: true, force: true });
    throw error;
  }
  return {
    session,
    async close() {
      await session.close().catch(() => {});
      await stopProcess(driver);
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
