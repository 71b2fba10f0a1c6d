import { Radio, TriangleAlert } from "lucide-react";
import type { ReactNode } from "react";
import type { Platform } from "../settings/keys";
import type { StreamProfile } from "../profiles/streamProfile";
import { cn, CONTROL } from "../ui/classes";

const PLATFORM_NAMES: Record<Platform, string> = { youtube: "YouTube", twitch: "Twitch" };

// Covers the whole mixer area (its nearest positioned ancestor).
function DialogFrame({
  id,
  title,
  children,
  onOk,
}: {
  id: string;
  title: ReactNode;
  children: ReactNode;
  onOk: () => void;
}) {
  return (
    <div
      id={id}
      role="dialog"
      className="absolute inset-0 z-40 flex items-center justify-center bg-black/60 p-6 backdrop-blur-sm"
    >
      <div className="flex w-full max-w-lg flex-col gap-3 rounded-lg border border-edge bg-panel p-5 shadow-2xl">
        <div className="flex items-center gap-2 text-sm font-black tracking-widest">{title}</div>
        <div className="flex flex-col gap-2 text-xs leading-relaxed text-slate-200">{children}</div>
        <button
          id={`${id}-ok`}
          className={cn(CONTROL, "self-end rounded bg-emerald-600 px-6 py-2 text-xs font-black text-white")}
          onClick={onOk}
        >
          OK
        </button>
      </div>
    </div>
  );
}

interface Shown {
  platform: Platform;
  activeProfile: StreamProfile | undefined;
}

export function StreamStartedDialog({ platform, activeProfile, onOk }: Shown & { onOk: () => void }) {
  return (
    <DialogFrame
      id="golive-started-dialog"
      title={
        <>
          <Radio size={18} className="animate-blink text-rose-400" />
          <span className="text-rose-400">STREAMING STARTED</span>
        </>
      }
      onOk={onOk}
    >
      <p>OBSから{PLATFORM_NAMES[platform]}へのデータ送信を開始しました。</p>
      {platform === "youtube" ? (
        <>
          <p className="text-amber-400">
            {
              "※まだ視聴者には公開されていません。YouTube Studioの画面右上にある「ライブ配信を開始」ボタンを押して、実際の配信をスタートしてください。"
            }
          </p>
          {activeProfile?.isFixedKey && (
            <p className="text-emerald-400">
              ※配信開始から約10秒後にライブ動画IDの自動検出を行い、チャットへ接続します。
            </p>
          )}
        </>
      ) : (
        <p className="text-purple-300">
          ※Twitchへの送信が開始されました（OBSの送信開始によりライブ配信が即時反映されます）。
        </p>
      )}
    </DialogFrame>
  );
}

export function StreamStoppedDialog({
  platform,
  activeProfile,
  deleteUsedProfile,
  onDeleteUsedProfile,
  onOk,
}: Shown & { deleteUsedProfile: boolean; onDeleteUsedProfile: (on: boolean) => void; onOk: () => void }) {
  return (
    <DialogFrame
      id="golive-stopped-dialog"
      title={
        <>
          <TriangleAlert size={18} className="text-amber-400" />
          <span className="text-amber-400">STREAMING STOPPED</span>
        </>
      }
      onOk={onOk}
    >
      <p>OBSからの配信データ送信は停止しました。</p>
      {platform === "youtube" ? (
        <p className="text-amber-400">
          {
            "※YouTube Studio上で「配信終了」を押すまで、実際のライブ枠は終了しません。忘れずにブラウザから枠を閉じてください。"
          }
        </p>
      ) : (
        <p className="text-purple-300">※Twitchへの送信が停止しました（ライブ配信が即時終了しました）。</p>
      )}
      {platform === "youtube" && !activeProfile?.isFixedKey && (
        <label className="flex cursor-pointer items-center gap-2 text-slate-100">
          <input
            id="golive-delete-used"
            type="checkbox"
            checked={deleteUsedProfile}
            onChange={(e) => onDeleteUsedProfile(e.target.checked)}
          />
          使用済みのこの配信枠プロファイルを削除する
        </label>
      )}
    </DialogFrame>
  );
}
