// The music root folder with its sub-folders, and where track.json lives.
import { Copy, FolderOpen, RefreshCw } from "lucide-react";
import { Field, INPUT, SMALL_BUTTON, Section } from "./fields";
import type { SettingsForm } from "./useSettingsForm";

type Props = Pick<SettingsForm, "values" | "folders" | "trackPath" | "copied" | "browse" | "rescan" | "copyTrackPath">;

export default function AudioSection({ values, folders, trackPath, copied, browse, rescan, copyTrackPath }: Props) {
  return (
    <Section title="Audio Environment">
      <Field label="BGM ROOT DIRECTORY">
        <div className="flex gap-1">
          <input readOnly className={`${INPUT} flex-1`} placeholder="No folder selected" value={values.bgmRootPath} />
          <button className={SMALL_BUTTON} onClick={browse}>
            <FolderOpen size={12} className="inline" /> BROWSE
          </button>
          <button className={SMALL_BUTTON} title="RE-SCAN FOLDERS" disabled={!values.bgmRootPath} onClick={rescan}>
            <RefreshCw size={12} />
          </button>
        </div>
      </Field>
      <Field label="TRACK METADATA STORAGE (TRACK.JSON)">
        <div className="flex gap-1">
          <input readOnly className={`${INPUT} flex-1 select-text`} value={trackPath || "Locating..."} />
          <button className={SMALL_BUTTON} disabled={!trackPath} onClick={copyTrackPath}>
            <Copy size={12} className="inline" /> {copied ? "COPIED" : "COPY"}
          </button>
        </div>
      </Field>
      <Field label="DETECTED ALBUMS (SUB-FOLDERS)">
        <div className="flex flex-wrap gap-1">
          {folders.length === 0 ? (
            <span className="text-xs text-slate-500">No sub-folders detected</span>
          ) : (
            folders.map((name) => (
              <span key={name} className="rounded bg-app px-2 py-0.5 text-xs">
                {name}
              </span>
            ))
          )}
        </div>
      </Field>
    </Section>
  );
}
