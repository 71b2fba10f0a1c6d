// ALLOWED SCENES & OVERRIDES: one row per OBS scene, with its tick box and,
// for an allowed scene, its own position and size.
import { Check } from "lucide-react";
import type { ChatViewerSettings } from "../../settings/keys";
import { cn, CONTROL } from "../../ui/classes";
import NumberField from "./NumberField";
import {
  sceneOverride,
  setSceneOverrideField,
  toggleAllowedScene,
  toggleSceneOverride,
  type OverrideField,
} from "./overlayEdits";

interface Props {
  copy: ChatViewerSettings;
  sceneNames: string[];
  isConnected: boolean;
  edit(change: (copy: ChatViewerSettings) => ChatViewerSettings): void;
  fetchPosition(scene: string): void;
}

const OVERRIDE_FIELDS: [OverrideField, string][] = [
  ["customX", "X 座標"],
  ["customY", "Y 座標"],
  ["width", "WIDTH"],
  ["height", "HEIGHT"],
];

function SceneRow({ scene, copy, edit, fetchPosition }: Omit<Props, "sceneNames" | "isConnected"> & { scene: string }) {
  const allowed = copy.overlay.allowedScenes.includes(scene);
  const override = sceneOverride(copy.overlay, scene);
  return (
    <div data-overlay-scene={scene} className="flex flex-col gap-2 rounded border border-edge bg-app p-2">
      <button
        className={cn(CONTROL, "flex items-center gap-2 text-left text-xs font-bold")}
        data-overlay-allowed={allowed}
        onClick={() => edit((c) => toggleAllowedScene(c, scene))}
      >
        <span
          className={cn(
            "flex h-4 w-4 items-center justify-center rounded border border-edge",
            allowed && "border-emerald-500 bg-emerald-600",
          )}
        >
          {allowed && <Check className="h-3 w-3 text-white" />}
        </span>
        {scene}
      </button>
      {allowed && (
        <label className="flex items-center gap-2 pl-6 text-[11px] text-slate-300">
          <input
            type="checkbox"
            data-overlay-override={scene}
            checked={override.enabled}
            onChange={() => edit((c) => toggleSceneOverride(c, scene))}
          />
          個別設定を使う
        </label>
      )}
      {allowed && override.enabled && (
        <div className="flex flex-col gap-2 pl-6">
          <button
            className={cn(CONTROL, "self-start rounded border border-edge px-2 py-1 text-[11px]")}
            data-overlay-fetch={scene}
            onClick={() => fetchPosition(scene)}
          >
            📥 このシーンの位置を取得
          </button>
          <div className="grid grid-cols-4 gap-2">
            {OVERRIDE_FIELDS.map(([field, label]) => (
              <NumberField
                key={field}
                label={label}
                name={`${scene}.${field}`}
                value={override[field]}
                onChange={(value) => edit((c) => setSceneOverrideField(c, scene, field, value))}
              />
            ))}
          </div>
        </div>
      )}
    </div>
  );
}

export default function SceneRows(props: Props) {
  if (!props.isConnected)
    return <div className="text-xs text-slate-500">OBSに接続されていないためシーン一覧を取得できません。</div>;
  return (
    <div className="flex flex-col gap-2">
      {props.sceneNames.map((scene) => (
        <SceneRow key={scene} scene={scene} copy={props.copy} edit={props.edit} fetchPosition={props.fetchPosition} />
      ))}
    </div>
  );
}
