import { useCallback, useMemo, useState } from "react";
import { sendWindowEvent } from "../events";
import GoLivePanel from "../golive/GoLivePanel";
import { presetMenuPosition } from "./geometry";
import MixerStripView from "./MixerStripView";
import type { StripElements } from "./painter";
import PresetMenu from "./PresetMenu";
import { isEntryEnabled } from "./presets";
import type { StripId } from "./strips";
import { useStreamMixer } from "./useStreamMixer";

// The MIXER tab: the six strips with their per-scene presets above, the
// go-live flow below.
export default function StreamMixer() {
  const { state, mixer, painter, notice, audioInputs } = useStreamMixer();
  const [menu, setMenu] = useState<{ top: number; left: number } | null>(null);
  const scene = state.presetSceneId;
  const hasPreset = Object.hasOwn(state.presets, scene);

  // One stable attach per strip, so a render does not detach and attach again.
  const attachers = useMemo(() => {
    const byId = new Map<StripId, (elements: StripElements | null) => void>();
    for (const strip of state.strips) byId.set(strip.id, (elements) => painter.attach(strip.id, elements));
    return byId;
    // The strip ids never change, so the first strips serve for good.
  }, [painter]);
  const openMenu = useCallback((event: React.MouseEvent) => {
    event.preventDefault();
    setMenu(presetMenuPosition(event.clientX, event.clientY, window.innerWidth, window.innerHeight));
  }, []);

  return (
    <div className="relative flex min-h-full flex-col gap-3 p-3">
      {/* Six equal columns; a window too narrow for them scrolls them sideways. */}
      <div
        data-mixer-strips
        className="grid min-h-[260px] grid-cols-[repeat(6,minmax(88px,1fr))] no-scrollbar gap-2 overflow-x-auto"
        onContextMenu={openMenu}
      >
        {state.strips.map((strip) => (
          <MixerStripView
            key={strip.id}
            strip={strip}
            presetOn={isEntryEnabled(state.presets, scene, strip.id)}
            audioInputs={audioInputs}
            attach={attachers.get(strip.id)!}
            onFaderDown={(value) => mixer.faderDown(strip.id, value)}
            onFaderMove={(value) => mixer.faderMove(strip.id, value)}
            onFaderUp={(value) => mixer.faderUp(strip.id, value)}
            onLevel={(value) => mixer.setStripVolume(strip.id, value)}
            onMute={() => mixer.toggleStripMute(strip.id)}
            onSource={(source) => mixer.setStripSource(strip.id, source)}
            onLock={() => mixer.toggleStripLock(strip.id)}
            onPreset={() => mixer.toggleStripPreset(strip.id)}
          />
        ))}
      </div>
      {menu && (
        <PresetMenu
          {...menu}
          scene={scene}
          hasPreset={hasPreset}
          onSave={() => sendWindowEvent("request-save-mixer-preset", scene)}
          onClear={() => sendWindowEvent("request-clear-mixer-preset", scene)}
          onClose={() => setMenu(null)}
        />
      )}
      {notice && (
        <div
          role="status"
          data-mixer-notice
          className="fixed bottom-6 left-1/2 z-50 -translate-x-1/2 rounded border border-indigo-500 bg-panel px-4 py-2 text-xs font-bold tracking-widest text-indigo-200 shadow-lg"
        >
          {notice}
        </div>
      )}
      <div className="relative">
        <GoLivePanel />
      </div>
    </div>
  );
}
