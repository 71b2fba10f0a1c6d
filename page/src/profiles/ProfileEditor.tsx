// The form that adds, edits or deletes one stream profile; the go-live flow
// shows it in place of the profile view.
import { Loader2, Save, Search, Video, X } from "lucide-react";
import { useState } from "react";
import { YOUTUBE_RTMP_INGEST_URL, YOUTUBE_WEB_HOST } from "../endpoints";
import { invokeCommand } from "../shell/commands";
import { cn, CONTROL } from "../ui/classes";
import { readClipboardText } from "../shell/clipboard";
import { ActionButton, Box, FIELD_INPUT, FieldLabel, HintLine, PasteButton } from "./formParts";
import { ProfileEditorModel, type EditorTextField } from "./profileEditorModel";
import { useLatest } from "../ui/useLatest";
import { useProfile } from "./ProfileProvider";
import type { StreamProfile } from "./streamProfile";

export interface ProfileEditorProps {
  // Leaves the editor; called after a save or a delete and by the close button.
  onClose: () => void;
  // null: a new profile; a profile: edit it; a template with an empty id: add it.
  editTarget: StreamProfile | null;
}

const YOUTUBE_BARE_DOMAIN = YOUTUBE_WEB_HOST.replace(/^www\./, "");

export default function ProfileEditor({ onClose, editTarget }: ProfileEditorProps) {
  const profiles = useProfile();
  const [, redraw] = useState(0);
  // The latest operations and onClose, read when the model calls them.
  const latest = useLatest({ profiles, onClose });
  const [m] = useState(
    () =>
      new ProfileEditorModel(
        editTarget,
        {
          fetchMetadata: (url) => invokeCommand("fetch_youtube_metadata", { url }),
          readClipboard: readClipboardText,
          addProfile: (fields) => latest.current.profiles.addProfile(fields),
          updateProfile: (id, fields) => latest.current.profiles.updateProfile(id, fields),
          deleteProfile: (id) => latest.current.profiles.deleteProfile(id),
          onClose: () => latest.current.onClose(),
        },
        () => redraw((n) => n + 1),
      ),
  );
  const { form, fetching, fetchError, saving, saveError } = m.getState();
  const fixed = form.isFixedKey;

  const input = (field: EditorTextField, placeholder: string, type?: "password") => (
    <div className="flex gap-1">
      <input
        data-field={field}
        type={type ?? "text"}
        className={FIELD_INPUT}
        placeholder={placeholder}
        value={form[field]}
        onChange={(e) => m.edit(field, e.target.value)}
      />
      <PasteButton field={field} onPaste={() => void m.paste(field)} />
    </div>
  );

  return (
    <div data-part="profile-editor" className="flex h-full flex-col bg-panel font-mono text-slate-200">
      <header className="flex items-center gap-2 border-b border-edge px-3 py-2">
        <span className="text-[10px] font-bold tracking-widest text-emerald-400">STREAM PROFILE</span>
        <span className="text-xs font-bold">{editTarget ? "Edit Profile" : "Add New Profile"}</span>
        {fixed && (
          <span className="rounded bg-amber-500/20 px-1 text-[10px] text-amber-400">⚡ 固定キー (即時配信)</span>
        )}
        <button
          type="button"
          data-action="close-editor"
          className={cn(CONTROL, "ml-auto text-slate-400")}
          onClick={onClose}
        >
          <X size={16} />
        </button>
      </header>
      <div className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto p-3 [scrollbar-width:none]">
        <Box>
          <HintLine lead="YouTube Studio" leadClass="text-rose-400" text="エンコーダ使用方法の詳細" />
          <FieldLabel label="ストリームキー " name="Stream Key" />
          {input("streamKey", "xxxx-xxxx-xxxx-xxxx-xxxx", "password")}
          <FieldLabel label="ストリームURL " name="RTMP Server URL" />
          {input("rtmpServer", YOUTUBE_RTMP_INGEST_URL)}
        </Box>
        <Box className="grid grid-cols-3 gap-3">
          {/* The channel field runs across the box: its placeholder, a whole
              channel address and a handle, needs more than two columns. */}
          {fixed && (
            <div className="col-span-3 flex flex-col gap-2">
              <HintLine lead="自動検出モード" leadClass="text-emerald-400" text="チャンネルURLまたはハンドル名を入力" />
              <FieldLabel label="チャンネル URL / ハンドル名 " name="Channel URL / Handle" />
              {input("channelUrl", `https://${YOUTUBE_WEB_HOST}/@pelmo_stream または @pelmo_stream`)}
            </div>
          )}
          <div className="col-span-2 flex flex-col gap-2">
            {!fixed && (
              <>
                <HintLine
                  lead="YouTube Studio"
                  leadClass="text-rose-400"
                  text="画面右上の「共有」から動画リンクを取得"
                />
                <FieldLabel label="動画リンク " name="YouTube Live URL" />
                <div className="flex gap-1">
                  <div className="flex-1">{input("streamUrl", `https://${YOUTUBE_BARE_DOMAIN}/live/...`)}</div>
                  <ActionButton
                    action="fetch-metadata"
                    disabled={!m.canFetch()}
                    className="shrink-0 px-2 text-[10px]"
                    onClick={() => void m.fetchMetadata()}
                  >
                    {fetching ? <Loader2 size={12} className="animate-spin" /> : <Search size={12} />}
                    情報を取得
                  </ActionButton>
                </div>
                {fetchError && (
                  <div data-part="fetch-error" className="text-[10px] text-rose-400">
                    {fetchError}
                  </div>
                )}
              </>
            )}
            <FieldLabel label="配信タイトル " name="Title" mark={fixed ? undefined : "※自動"} />
            {input("title", "Stream Title")}
            {!fixed && (
              <>
                <FieldLabel label="予定開始時刻 " name="Time" mark="※自動" />
                {input("scheduledStartTime", "2026-01-01T20:00:00+09:00")}
              </>
            )}
          </div>
          <div className="flex flex-col gap-2">
            <FieldLabel label="サムネイル " name="Thumbnail" />
            <div className="flex aspect-video items-center justify-center overflow-hidden rounded border border-edge bg-app">
              {form.thumbnailUrl ? (
                <img src={form.thumbnailUrl} alt="Thumbnail" className="h-full w-full object-contain" />
              ) : (
                <Video size={24} className="text-slate-600" />
              )}
            </div>
          </div>
        </Box>
      </div>
      <footer className="flex items-center border-t border-edge px-3 py-2">
        {editTarget ? (
          <button
            type="button"
            data-action="delete-profile"
            className={cn(CONTROL, "text-[10px] font-bold text-rose-400")}
            onClick={() => void m.remove()}
          >
            DELETE PROFILE
          </button>
        ) : (
          <span />
        )}
        {saveError && (
          <div data-part="save-error" role="alert" className="mx-2 min-w-0 flex-1 text-[10px] text-rose-400">
            {saveError}
          </div>
        )}
        <ActionButton
          action="save-profile"
          disabled={!m.canSave()}
          className="ml-auto shrink-0 px-3 py-1.5 text-xs"
          onClick={() => void m.save()}
        >
          {saving ? <Loader2 size={14} className="animate-spin" /> : <Save size={14} />} SAVE PROFILE
        </ActionButton>
      </footer>
    </div>
  );
}
