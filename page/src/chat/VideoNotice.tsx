import { MonitorOff } from "lucide-react";

// Shown on YouTube instead of the list while no video is followed.
export default function VideoNotice({ isFixedKey }: { isFixedKey: boolean }) {
  if (isFixedKey)
    return (
      <div data-chat-notice="fixed-key" className="flex h-full flex-col items-center justify-center gap-3 text-center">
        <div className="flex h-14 w-14 items-center justify-center rounded-full bg-amber-500/20 text-2xl">⚡</div>
        <div className="font-bold text-amber-400">【固定キー】即時配信モード待機中</div>
        <p className="text-sm text-slate-400">
          配信を開始（STREAM START）して約10秒後に動画IDを自動検出します。
          <br />
          検出が完了すると自動的にチャットへ接続されます。
        </p>
      </div>
    );
  return (
    <div data-chat-notice="no-video" className="flex h-full flex-col items-center justify-center gap-3 text-center">
      <MonitorOff className="h-16 w-16 text-slate-600 opacity-50" />
      <div className="font-bold text-slate-400">枠が選択されていないか、URLが不正です。</div>
      <p className="text-sm text-slate-500">「MIXER」タブで配信枠を選択してください。</p>
    </div>
  );
}
