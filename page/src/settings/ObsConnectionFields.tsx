// The OBS WebSocket address, password, auto-connect, and the bitrate and FPS
// that OBS is set to.
import { cn } from "../ui/classes";
import { Field, INPUT, MenuPath, PastableInput } from "./fields";
import type { SettingsForm } from "./useSettingsForm";

interface Props {
  form: Pick<SettingsForm, "values" | "set" | "paste">;
  highlightIp: boolean;
}

export default function ObsConnectionFields({ form: { values, set, paste }, highlightIp }: Props) {
  return (
    <div className="flex flex-col gap-2">
      <div className="text-xs text-slate-300">WebSocket接続情報</div>
      <MenuPath steps={["OBS", "ツール", "WebSocketサーバー設定", "接続情報を表示"]} />
      <Field
        label="サーバーIP (推測)"
        highlight={highlightIp}
        badge={highlightIp ? "要確認 (IP変更の可能性)" : undefined}
      >
        <PastableInput
          id="settings-obs-ip"
          className={cn(INPUT, highlightIp && "border-amber-500")}
          value={values.obsIp}
          onChange={(ip) => set("obsIp", ip)}
          onPaste={() => paste("obsIp")}
        />
      </Field>
      <Field label="サーバーポート">
        <input
          id="settings-obs-port"
          className={INPUT}
          value={values.obsPort}
          onChange={(e) => set("obsPort", e.target.value)}
        />
      </Field>
      <Field label="サーバーパスワード">
        <PastableInput
          id="settings-obs-password"
          type="password"
          value={values.obsPassword}
          onChange={(password) => set("obsPassword", password)}
          onPaste={() => paste("obsPassword")}
        />
      </Field>
      <label className="flex cursor-pointer items-center gap-2 text-xs">
        <input
          id="settings-obs-autoconnect"
          type="checkbox"
          checked={values.obsAutoConnect}
          onChange={(e) => set("obsAutoConnect", e.target.checked)}
        />
        起動時に自動接続する
      </label>
      <hr className="border-edge" />
      <MenuPath steps={["OBS", "設定", "出力", "配信", "ビットレート"]} />
      <Field label="OBS設定ビットレート (kbps)" tag="FOR NETWORK HEALTH">
        <input
          type="number"
          className={INPUT}
          value={values.obsTargetBitrate}
          onChange={(e) => set("obsTargetBitrate", e.target.value)}
        />
      </Field>
      <MenuPath steps={["OBS", "設定", "映像", "FPS共通値"]} />
      <Field label="OBS設定FPS共通値" tag="FOR STREAM CONFIG">
        <input
          type="number"
          className={INPUT}
          value={values.obsTargetFps}
          onChange={(e) => set("obsTargetFps", e.target.value)}
        />
      </Field>
    </div>
  );
}
