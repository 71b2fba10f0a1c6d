// CHAT OVERLAY SETTINGS: the template, the common position and size, the
// allowed scenes with their overrides and the viewer's font scale, edited
// on a working copy that SAVE & APPLY stores and puts into OBS.
import { FolderOpen, Save, Trash2 } from "lucide-react";
import { Section, SMALL_BUTTON } from "../../settings/fields";
import type { ChatViewerSettings } from "../../settings/keys";
import { cn, CONTROL } from "../../ui/classes";
import ModalFrame, { PART_LAYER } from "../../ui/ModalFrame";
import NumberField from "./NumberField";
import { setCommonField, type CommonField } from "./overlayEdits";
import SceneRows from "./SceneRows";

export interface OverlayDialogActions {
  edit(change: (copy: ChatViewerSettings) => ChatViewerSettings): void;
  close(): void;
  browse(): void;
  fetchPosition(scene?: string): void;
  saveAndApply(copy: ChatViewerSettings): void;
}

interface Props {
  copy: ChatViewerSettings;
  sceneNames: string[];
  isConnected: boolean;
  status: string;
  actions: OverlayDialogActions;
}

const COMMON_FIELDS: [CommonField, string][] = [
  ["width", "WIDTH (幅px)"],
  ["height", "HEIGHT (高さpx)"],
  ["customX", "X 座標 (左からの距離)"],
  ["customY", "Y 座標 (上からの距離)"],
];

export default function OverlaySettingsDialog({ copy, sceneNames, isConnected, status, actions }: Props) {
  const { overlay } = copy;
  return (
    <ModalFrame
      layer={PART_LAYER}
      box="max-h-full w-full max-w-xl"
      boxAttributes={{ "data-overlay-dialog": true }}
      title="CHAT OVERLAY SETTINGS"
      subtitle={{ text: "カスタムチャット表示設定", className: "text-slate-400" }}
      close={{ label: "close overlay settings", onClick: actions.close, "data-overlay-close": true }}
      body="gap-5"
      actionsClass="justify-end"
      actions={
        <button
          className={cn(
            CONTROL,
            "flex items-center gap-2 rounded bg-emerald-600 px-4 py-2 text-xs font-black text-white",
          )}
          data-overlay-save
          onClick={() => actions.saveAndApply(copy)}
        >
          <Save size={14} /> SAVE & APPLY
        </button>
      }
    >
      <Section title="TEMPLATE HTML (チャットUIテンプレート)">
        <div className="flex items-center gap-2">
          <div data-overlay-template className="min-w-0 flex-1 truncate rounded bg-app px-2 py-1 text-xs">
            {overlay.templatePath || "テンプレートが選択されていません"}
          </div>
          <button className={cn(SMALL_BUTTON, "py-1")} data-overlay-browse onClick={actions.browse}>
            <FolderOpen size={12} className="inline" /> BROWSE
          </button>
          <button
            className={cn(SMALL_BUTTON, "py-1")}
            title="設定をクリア"
            disabled={!overlay.templatePath}
            onClick={() => actions.edit((c) => ({ ...c, overlay: { ...c.overlay, templatePath: "" } }))}
          >
            <Trash2 size={12} />
          </button>
        </div>
      </Section>
      <Section title="DEFAULT LAYOUT & POSITION (共通配置とサイズ)">
        <button
          className={cn(SMALL_BUTTON, "self-start py-1 disabled:opacity-30")}
          data-overlay-fetch-common
          disabled={!isConnected}
          onClick={() => actions.fetchPosition()}
        >
          📥 OBSの現在位置を取得
        </button>
        {status && (
          <div data-overlay-status className="animate-pulse text-xs text-amber-400">
            {status}
          </div>
        )}
        <div className="grid grid-cols-2 gap-2">
          {COMMON_FIELDS.map(([field, label]) => (
            <NumberField
              key={field}
              label={label}
              name={field}
              value={overlay[field]}
              onChange={(value) => actions.edit((c) => setCommonField(c, field, value))}
            />
          ))}
        </div>
      </Section>
      <Section title="ALLOWED SCENES & OVERRIDES (表示許可と個別位置設定)">
        <div className="text-[10px] text-slate-400">シーンごとの個別座標オーバーライドを設定できます</div>
        <SceneRows
          copy={copy}
          sceneNames={sceneNames}
          isConnected={isConnected}
          edit={actions.edit}
          fetchPosition={actions.fetchPosition}
        />
      </Section>
      <Section title="APP INTERNAL FONT SCALE (TD内部用フォントサイズ)">
        <div className="flex items-center gap-3 text-xs">
          <span className="text-slate-500">50%</span>
          <input
            type="range"
            min={0.5}
            max={1.5}
            step={0.1}
            data-overlay-font-scale
            className="flex-1"
            value={copy.fontScale}
            onChange={(event) => actions.edit((c) => ({ ...c, fontScale: Number(event.target.value) }))}
          />
          <span className="w-10 text-right">{Math.round(copy.fontScale * 100)}%</span>
        </div>
      </Section>
    </ModalFrame>
  );
}
