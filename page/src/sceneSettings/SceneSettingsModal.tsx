// The per-scene dialog opened by a right click on a scene tile: the scene's
// music settings, its mixer preset, its automation and its tile picture.
import { SlidersHorizontal, X } from "lucide-react";
import { cn, CONTROL } from "../ui/classes";
import { automationKeyOf } from "./sceneSettings";
import SceneMusicSection from "./SceneMusicSection";
import SceneThumbnailSection from "./SceneThumbnailSection";
import { SectionTitle } from "./SectionTitle";
import { useSceneSettings, type SceneSettingsProps } from "./useSceneSettings";

const BACKDROP = "fixed inset-0 z-[100] flex items-center justify-center bg-black/60 backdrop-blur-sm";
const DIALOG = "flex w-[90%] max-w-[32rem] flex-col rounded-lg border border-edge bg-panel shadow-xl";
const BUTTON = cn(CONTROL, "rounded px-3 py-1.5 text-xs font-black");

const AUTOMATIONS = {
  introAutoSwitch: ["INTRO AUTOMATION", "BGM終了後に自動でMAINシーンへ切り替える"],
  outroAutoStop: ["OUTRO AUTOMATION", "BGM終了後に自動で配信を終了する"],
} as const;

export default function SceneSettingsModal(props: SceneSettingsProps) {
  const form = useSceneSettings(props);
  const { values, set, hasPreset } = form;
  const automationKey = automationKeyOf(props.sceneName);

  return (
    <div className={BACKDROP}>
      <div id="scene-settings-modal" data-scene={props.sceneName} className={DIALOG}>
        <div className="flex items-start justify-between border-b border-edge px-4 py-3">
          <div>
            <h2 className="text-sm font-black tracking-widest uppercase">{props.sceneName} SCENE SETTINGS</h2>
            <div className="text-[10px] text-slate-500">Edit Scene Properties</div>
          </div>
          <button
            id="scene-settings-close"
            className={cn(CONTROL, "rounded p-1 enabled:hover:bg-edge")}
            onClick={props.onClose}
            aria-label="close scene settings"
          >
            <X size={16} />
          </button>
        </div>
        <div className="no-scrollbar flex max-h-[60vh] flex-col gap-6 overflow-y-auto p-4">
          <SceneMusicSection {...form} />
          <section className="flex flex-col gap-2">
            <SectionTitle icon={SlidersHorizontal}>MIXER PRESET AUTOMATION</SectionTitle>
            <p className="text-[10px] text-slate-400">
              現在のミキサーの音量・ミュート状態を、このシーンに切り替わった時の自動設定として登録します。
            </p>
            <div className="flex gap-2">
              <button
                id="scene-preset-save"
                className={cn(BUTTON, "bg-indigo-600 text-white")}
                onClick={form.savePreset}
              >
                {hasPreset ? "UPDATE PRESET" : "SAVE CURRENT STATE"}
              </button>
              {hasPreset && (
                <button
                  id="scene-preset-clear"
                  className={cn(BUTTON, "border border-edge text-rose-400")}
                  onClick={form.clearPreset}
                >
                  CLEAR
                </button>
              )}
            </div>
          </section>
          {automationKey && (
            <section className="flex flex-col gap-2">
              <SectionTitle>{AUTOMATIONS[automationKey][0]}</SectionTitle>
              <label className="flex items-center gap-2 text-xs text-slate-300">
                <input
                  id="scene-automation"
                  type="checkbox"
                  className="accent-emerald-500"
                  checked={values.automation}
                  onChange={(e) => set("automation", e.target.checked)}
                />
                {AUTOMATIONS[automationKey][1]}
              </label>
            </section>
          )}
          <SceneThumbnailSection
            path={values.thumbnail}
            onBrowse={form.browseThumbnail}
            onRemove={() => set("thumbnail", "")}
          />
        </div>
        <div className="flex justify-end border-t border-edge px-4 py-3">
          <button
            id="scene-settings-save"
            className={cn(BUTTON, "bg-emerald-600 px-4 py-2 text-white")}
            onClick={form.save}
          >
            SAVE SETTINGS
          </button>
        </div>
      </div>
    </div>
  );
}
