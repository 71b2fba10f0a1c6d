// The app under WebDriver with its sound going to a PulseAudio sink instead
// of the silent output: WebKitWebDriver starts a small wrapper that sets the
// sound environment and then becomes the app.
import { chmodSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { APP_SINK } from "../obs/pulse.mjs";
import { WebDriverSession } from "../webdriver.mjs";

export function soundWrapper(dir, app, pulseServer) {
  const wrapper = join(dir, "tandrel-with-sound");
  writeFileSync(
    wrapper,
    `#!/bin/sh
export SDL_AUDIODRIVER=pulseaudio PULSE_SERVER='${pulseServer}' PULSE_SINK='${APP_SINK}'
exec '${app}' "$@"
`,
  );
  chmodSync(wrapper, 0o755);
  return wrapper;
}

export function startAppWithSound({ dir, app, webdriver, pulseServer }) {
  return WebDriverSession.start(webdriver, soundWrapper(dir, app, pulseServer));
}
