// The MIC bar follows the Mic/Aux input's meter events while OBS is connected
// and empties when OBS goes away; its width is set directly, not rendered.
import { useEffect, useRef } from "react";
import { onWindowEvent } from "../events";
import { MIC_INPUT_NAME } from "../obs/obsLink";
import { micMeterWidth } from "./status";

export function useMicMeter(isConnected: boolean, micActive: boolean) {
  const micBar = useRef<HTMLDivElement>(null);
  const connected = useRef(isConnected);
  connected.current = isConnected;

  useEffect(() => {
    if (!isConnected && micBar.current) micBar.current.style.width = "0%";
  }, [isConnected]);

  useEffect(() => {
    return onWindowEvent("obs-volume-meters", (inputs) => {
      if (!connected.current || !micBar.current) return;
      const mic = inputs?.find((input) => input.inputName === MIC_INPUT_NAME);
      if (!mic) return;
      micBar.current.style.width = `${micMeterWidth(mic.inputLevelsMul, micActive)}%`;
    });
  }, [micActive]);

  return micBar;
}
