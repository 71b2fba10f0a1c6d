// The MIC bar follows the Mic/Aux input's meter events while OBS is connected
// and empties when OBS goes away; its width is set directly, not rendered,
// only as often as the eye needs (see meterGate), in a frame of its own (see
// ownFrames).
import { useEffect, useRef, useState } from "react";
import { useLatest } from "../ui/useLatest";
import { onWindowEvent } from "../events";
import { MIC_INPUT_NAME } from "../obs/obsLink";
import { pageFrames } from "../ui/ownFrames";
import { meterGate } from "./meterGate";
import { micMeterWidth } from "./status";

export function useMicMeter(isConnected: boolean, micActive: boolean) {
  const micBar = useRef<HTMLDivElement>(null);
  const connected = useLatest(isConnected);
  const [gate] = useState(() => meterGate(() => performance.now()));

  useEffect(() => {
    if (isConnected || !micBar.current) return;
    micBar.current.style.width = "0%";
    gate.shown(0);
  }, [isConnected]);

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
