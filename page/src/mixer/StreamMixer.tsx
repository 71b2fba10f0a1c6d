import { useCallback, useEffect, useRef, useState } from "react";
import { sendWindowEvent } from "../events";
import GoLiveNotice from "../golive/GoLiveNotice";
import GoLivePanel from "../golive/GoLivePanel";
import { NoticeSlot } from "../golive/noticeSlot";
import { useShownOnScreen } from "../layout/shownOnScreen";
import { useObsMeters } from "../obs/OBSProvider";
import { usePageShown } from "../ui/usePageShown";
import { presetMenuPosition } from "./geometry";
import MixerStripView from "./MixerStripView";
import type { StripElements } from "./painter";
import PresetMenu from "./PresetMenu";
import { isEntryEnabled } from "./presets";
import type { StripId } from "./strips";
import { useStreamMixer } from "./useStreamMixer";

// The MIXER tab: the six strips with their per-scene presets above, the
// go-live flow below. The root is the box that the go-live dialogs and the
// tab's one notice are placed in.
export default function StreamMixer() {
  const [notices] = useState(() => new NoticeSlot());
  useEffect(() => () => notices.dispose(), [notices]);
  // Another tab shown (or the strips scrolled away) stops the meter frames
  // and, unless the MIC bar shows them, OBS's meter events.
  const stripsBox = useRef<HTMLDivElement>(null);
  const inSight = useShownOnScreen(stripsBox);
  const { state, mixer, painter, audioInputs } = useStreamMixer(notices, inSight);
  const [menu, setMenu] = useState<{ top: number; left: number } | null>(null);
  const scene = state.presetSceneId;
  const hasPreset = Object.hasOwn(state.presets, scene);

  // One stable attach per strip, so a render does not detach and attach again.
  const [attachers] = useState(() => {
    const byId = new Map<StripId, (elements: StripElements | null) => void>();
    for (const strip of state.strips) byId.set(strip.id, (elements) => painter.attach(strip.id, elements));
    // The strip ids never change, so the first strips serve for good.
    return byId;
  });
  useEffect(() => painter.setInSight(inSight), [painter, inSight]);
  useObsMeters(usePageShown() && inSight);
  const openMenu = useCallback((event: React.MouseEvent) => {
    event.preventDefault();
    setMenu(presetMenuPosition(event.clientX, event.clientY, window.innerWidth, window.innerHeight));
  }, []);

  return (
    <div className="relative flex min-h-full flex-col gap-3 p-3">
      {/* Six equal columns; a window too narrow for them scrolls them sideways. */}
      <div
        ref={stripsBox}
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
      <GoLivePanel notices={notices} />
      <GoLiveNotice slot={notices} />
    </div>
  );
}
