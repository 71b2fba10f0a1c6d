// APP SETTINGS: the dialog's frame around its sections; the form hook holds
// the values, the load and the save.
import { cn, CONTROL } from "../ui/classes";
import ModalFrame, { WINDOW_LAYER } from "../ui/ModalFrame";
import AppearanceSection from "./AppearanceSection";
import AudioSection from "./AudioSection";
import { Section } from "./fields";
import HotkeyFields from "./HotkeyFields";
import IntegrationSection from "./IntegrationSection";
import ObsConnectionFields from "./ObsConnectionFields";
import { useSettingsForm } from "./useSettingsForm";

export default function SettingsModal({
  onClose,
  highlightIp = false,
}: {
  onClose: () => void;
  highlightIp?: boolean;
}) {
  const form = useSettingsForm(onClose);
  const { values, set, visible } = form;

  return (
    <ModalFrame
      layer={cn(WINDOW_LAYER, "transition-opacity duration-200", visible ? "opacity-100" : "opacity-0")}
      box={cn("max-h-[90vh] w-[90%] transition-transform duration-200", visible ? "translate-y-0" : "translate-y-4")}
      boxAttributes={{ id: "settings-modal" }}
      title="APP SETTINGS"
      close={{ label: "close settings", onClick: form.close }}
      body="gap-6"
      actionsClass="items-center justify-between"
      actions={
        <>
          <span id="settings-message" className="text-xs text-slate-400">
            {form.message}
          </span>
          <button
            id="settings-save"
            className={cn(
              CONTROL,
              "rounded bg-emerald-600 px-4 py-2 text-xs font-black text-white disabled:opacity-50",
            )}
            disabled={form.saving}
            onClick={form.save}
          >
            SAVE CONFIG
          </button>
        </>
      }
    >
      <Section title="OBS Connection">
        <div className="grid grid-cols-1 gap-4 sm:grid-cols-2">
          <ObsConnectionFields form={form} highlightIp={highlightIp} />
          <HotkeyFields hotkey={values.obsHotkey} onChange={(hotkey) => set("obsHotkey", hotkey)} />
        </div>
      </Section>
      <AudioSection {...form} />
      <AppearanceSection memoFontSize={values.memoFontSize} onChange={(size) => set("memoFontSize", size)} />
      <IntegrationSection
        studioUrl={values.youtubeStudioUrl}
        onChange={(url) => set("youtubeStudioUrl", url)}
        onPaste={() => form.paste("youtubeStudioUrl")}
      />
    </ModalFrame>
  );
}
