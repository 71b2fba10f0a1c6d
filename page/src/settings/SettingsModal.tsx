// APP SETTINGS: the dialog's frame around its sections; the form hook holds
// the values, the load and the save.
import { X } from "lucide-react";
import { cn, CONTROL } from "../ui/classes";
import AppearanceSection from "./AppearanceSection";
import AudioSection from "./AudioSection";
import { Section } from "./fields";
import HotkeyFields from "./HotkeyFields";
import IntegrationSection from "./IntegrationSection";
import ObsConnectionFields from "./ObsConnectionFields";
import { useSettingsForm } from "./useSettingsForm";

const BACKDROP =
  "fixed inset-0 z-[100] flex items-center justify-center bg-black/60 backdrop-blur-sm transition-opacity duration-200";
const DIALOG =
  "flex max-h-[90vh] w-[90%] flex-col rounded-lg border border-edge bg-panel transition-transform duration-200";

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
    <div className={`${BACKDROP} ${visible ? "opacity-100" : "opacity-0"}`}>
      <div id="settings-modal" className={`${DIALOG} ${visible ? "translate-y-0" : "translate-y-4"}`}>
        <div className="flex items-center justify-between border-b border-edge px-4 py-3">
          <h2 className="text-sm font-black tracking-widest">APP SETTINGS</h2>
          <button
            className={cn(CONTROL, "rounded p-1 enabled:hover:bg-edge")}
            onClick={form.close}
            aria-label="close settings"
          >
            <X size={16} />
          </button>
        </div>
        <div className="no-scrollbar flex flex-col gap-6 overflow-y-auto p-4">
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
        </div>
        <div className="flex items-center justify-between border-t border-edge px-4 py-3">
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
        </div>
      </div>
    </div>
  );
}
