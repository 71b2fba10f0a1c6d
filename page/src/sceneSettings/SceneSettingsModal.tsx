// The per-scene dialog opened by a right click on a scene tile: the scene's
// music settings, its mixer preset, its automation and its tile picture.
import { SlidersHorizontal } from "lucide-react";
import { cn, CONTROL } from "../ui/classes";
import ModalFrame, { WINDOW_LAYER } from "../ui/ModalFrame";
import { automationKeyOf } from "./sceneSettings";
import SceneMusicSection from "./SceneMusicSection";
import SceneThumbnailSection from "./SceneThumbnailSection";
import { SectionTitle } from "./SectionTitle";
import { useSceneSettings, type SceneSettingsProps } from "./useSceneSettings";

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
    <ModalFrame
      layer={WINDOW_LAYER}
      box="w-[90%] max-w-[32rem] shadow-xl"
      boxAttributes={{ id: "scene-settings-modal", "data-scene": props.sceneName }}
      title={`${props.sceneName} SCENE SETTINGS`}
      titleClass="uppercase"
      titleAlign="start"
      subtitle={{ text: "Edit Scene Properties", className: "text-slate-500" }}
      close={{ label: "close scene settings", onClick: props.onClose, id: "scene-settings-close" }}
      body="max-h-[60vh] gap-6"
      actionsClass="justify-end"
      actions={
        <button
          id="scene-settings-save"
          className={cn(BUTTON, "bg-emerald-600 px-4 py-2 text-white")}
          onClick={form.save}
        >
          SAVE SETTINGS
        </button>
      }
    >
      <SceneMusicSection {...form} />
      <section className="flex flex-col gap-2">
        <SectionTitle icon={SlidersHorizontal}>MIXER PRESET AUTOMATION</SectionTitle>
        <p className="text-[10px] text-slate-400">
          現在のミキサーの音量・ミュート状態を、このシーンに切り替わった時の自動設定として登録します。
        </p>
        <div className="flex gap-2">
          <button id="scene-preset-save" className={cn(BUTTON, "bg-indigo-600 text-white")} onClick={form.savePreset}>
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
    </ModalFrame>
  );
}
