// The MIC bar follows the Mic/Aux input's meter events while OBS is connected
// and empties when OBS goes away or the microphone is muted; its width is set
// directly, not rendered, only as often as the eye needs (see meterGate), in a
// frame of its own (see ownFrames). It asks for the meter events only while it
// can show them: the window on screen and the microphone live.
import { useEffect, useRef, useState } from "react";
import { useLatest } from "../ui/useLatest";
import { usePageShown } from "../ui/usePageShown";
import { onWindowEvent } from "../events";
import { useObsMeters } from "../obs/OBSProvider";
import { MIC_INPUT_NAME } from "../obs/obsLink";
import { pageFrames } from "../ui/ownFrames";
import { meterGate } from "./meterGate";
import { micMeterWidth } from "./status";

export function useMicMeter(isConnected: boolean, micActive: boolean) {
  const micBar = useRef<HTMLDivElement>(null);
  const connected = useLatest(isConnected);
  const [gate] = useState(() => meterGate(() => performance.now()));
  useObsMeters(usePageShown() && micActive);

  // Muted, the bar is empty whether or not more levels come.
  useEffect(() => {
    if ((isConnected && micActive) || !micBar.current) return;
    micBar.current.style.width = "0%";
    gate.shown(0);
  }, [isConnected, micActive, gate]);

  useEffect(() => {
    return onWindowEvent("obs-volume-meters", (inputs) => {
      if (!connected.current || !micBar.current) return;
      const mic = inputs?.find((input) => input.inputName === MIC_INPUT_NAME);
      if (!mic) return;
      const width = gate.pass(micMeterWidth(mic.inputLevelsMul, micActive));
      if (width === null) return;
      const bar = micBar.current;
      pageFrames.draw("mic bar", () => (bar.style.width = `${width}%`));
    });
  }, [micActive, gate]);

  return micBar;
}
