// Fakes for the mixer's tests: a painter that records, OBS operations that
// record, and a mixer wired to both and to an in-memory settings file.
import type { WindowEventDetails, WindowEventName } from "../events";
import { FakeSettings, FakeStore } from "../settings/testing";
import { MixerController, type MixerState, type StripPainter } from "./mixer";
import type { BarLevels } from "./meters";
import type { StripId } from "./strips";

export class FakePainter implements StripPainter {
  readonly faders = new Map<StripId, { value: number; disabled: boolean }>();
  readonly meters = new Map<StripId, BarLevels>();
  meterPaints = 0;
  paintFader(id: StripId, value: number, disabled: boolean): void {
    this.faders.set(id, { value, disabled });
  }
  paintMeter(id: StripId, levels: BarLevels): void {
    this.meterPaints++;
    this.meters.set(id, levels);
  }
}

export interface ObsRequest {
  type: "volume" | "mute";
  inputName: string;
  value: number | boolean;
}

export function mixerSetup(stored: Record<string, unknown> = {}) {
  const store = new FakeStore(stored);
  const settings = new FakeSettings(store);
  const painter = new FakePainter();
  const requests: ObsRequest[] = [];
  const events: { name: WindowEventName; detail: unknown }[] = [];
  const notices: string[] = [];
  const renders: MixerState[] = [];
  const clock = { now: 0 };
  const mixer = new MixerController({
    obs: () => ({
      setAudioVolume: async (inputName, value) => void requests.push({ type: "volume", inputName, value }),
      setAudioMute: async (inputName, value) => void requests.push({ type: "mute", inputName, value }),
    }),
    settings: () => settings.loaded(),
    sendWindowEvent: <K extends WindowEventName>(name: K, detail?: WindowEventDetails[K]) =>
      void events.push({ name, detail }),
    painter,
    now: () => clock.now,
    notify: (text) => void notices.push(text),
    onChange: (state) => void renders.push(state),
  });
  const strip = (id: StripId) => mixer.current.strips.find((s) => s.id === id)!;
  return { mixer, store, settings, painter, requests, events, notices, renders, clock, strip };
}
