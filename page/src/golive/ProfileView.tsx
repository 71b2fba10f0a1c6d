import { Plus, Radio, SquarePen, Video } from "lucide-react";
import type { ReactNode } from "react";
import { YOUTUBE_RTMP_INGEST_URL } from "../endpoints";
import type { StreamProfile } from "../profiles/streamProfile";
import { cn, CONTROL } from "../ui/classes";
import { formatScheduledTime } from "./scheduledTime";
import ViewerUrlRow from "./ViewerUrlRow";

interface Props {
  profiles: StreamProfile[];
  activeProfile: StreamProfile | undefined;
  onSelect: (id: string) => void;
  onInstant: () => void;
  onNew: () => void;
  onEdit: () => void;
  onSaveViewerUrl: (text: string) => void;
}

const SMALL_BUTTON = cn(CONTROL, "flex items-center gap-1 rounded border border-edge px-2 py-1 text-[11px] font-bold");
const LABEL = "text-[9px] font-bold tracking-widest text-slate-500";

function Field({ label, icon, children }: { label: string; icon?: ReactNode; children: ReactNode }) {
  return (
    <div className="min-w-0">
      <div className={cn(LABEL, "flex items-center gap-1")}>
        {icon}
        {label}
      </div>
      <div className="min-w-0 text-xs text-slate-200">{children}</div>
    </div>
  );
}

// The chosen YouTube profile: what OBS would be sent, and the viewer link.
export default function ProfileView({
  profiles,
  activeProfile,
  onSelect,
  onInstant,
  onNew,
  onEdit,
  onSaveViewerUrl,
}: Props) {
  return (
    <div className="flex min-w-0 flex-col gap-3">
      <div className="flex flex-wrap items-center gap-2">
        <span className="text-[10px] font-bold tracking-widest text-emerald-400">STREAM PROFILE</span>
        <select
          id="golive-profile-select"
          className="min-w-32 flex-1 cursor-pointer appearance-none rounded border border-edge bg-app px-2 py-1 text-xs text-slate-100"
          value={activeProfile?.id ?? ""}
          onChange={(e) => onSelect(e.target.value)}
        >
          {profiles.length === 0 ? (
            <option value="">No profiles</option>
          ) : (
            profiles.map((p) => (
              <option key={p.id} value={p.id}>
                {p.title}
              </option>
            ))
          )}
        </select>
        <button
          id="golive-instant"
          title="固定キー（即時配信）プロファイルをワンタッチで呼び出し"
          className={cn(SMALL_BUTTON, activeProfile?.isFixedKey && "border-amber-400 bg-amber-500/20 text-amber-300")}
          onClick={onInstant}
        >
          ⚡ 即時
        </button>
        <button id="golive-add" className={SMALL_BUTTON} onClick={onNew}>
          <Plus size={12} />
          追加
        </button>
        <button
          id="golive-edit"
          className={cn(SMALL_BUTTON, "disabled:opacity-40")}
          disabled={!activeProfile}
          onClick={onEdit}
        >
          <SquarePen size={12} />
          編集
        </button>
      </div>
      {activeProfile ? (
        <div className="grid grid-cols-1 gap-3 sm:grid-cols-[1fr_auto]">
          <div className="flex min-w-0 flex-col gap-2">
            <Field label="TITLE">
              <div className="truncate font-bold" title={activeProfile.title}>
                {activeProfile.title}
              </div>
            </Field>
            <Field label="SCHEDULED TIME">{formatScheduledTime(activeProfile.scheduledStartTime)}</Field>
            <Field label="STREAMING PLATFORM" icon={<Radio size={10} />}>
              YouTube Live
            </Field>
            <ViewerUrlRow profile={activeProfile} onSave={onSaveViewerUrl} />
            <Field label="RTMP SERVER" icon={<Radio size={10} />}>
              <div className="truncate font-mono">{activeProfile.rtmpServer || YOUTUBE_RTMP_INGEST_URL}</div>
            </Field>
          </div>
          <Field label="THUMBNAIL">
            <div className="flex aspect-video w-40 items-center justify-center overflow-hidden rounded border border-edge bg-app">
              {activeProfile.thumbnailUrl ? (
                <img src={activeProfile.thumbnailUrl} alt="Thumbnail" className="h-full w-full object-cover" />
              ) : (
                <Video size={24} className="text-slate-600" />
              )}
            </div>
          </Field>
        </div>
      ) : (
        <p className="text-xs text-slate-400">
          プロファイルが登録されていません。「追加」ボタンから枠情報を取得してください。
        </p>
      )}
    </div>
  );
}
