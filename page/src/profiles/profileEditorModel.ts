// What the profile editor does, without React: the form taken from its
// target, the broadcast details fetched from the video page, PASTE, and the
// save or delete through the profiles' operations. A save or delete that is
// not stored keeps the editor open with what was typed and says why.
import { YOUTUBE_RTMP_INGEST_URL } from "../endpoints";
import type { YoutubeMetadata } from "../shell/commands";
import type { SaveResult } from "./profileLibrary";
import type { ProfileFields, StreamProfile } from "./streamProfile";

export const FETCH_FAILED_TEXT = "メタデータの取得に失敗しました。URLを確認してください。";

export type EditorTextField = Exclude<keyof ProfileFields, "isFixedKey">;

export interface ProfileEditorState {
  form: ProfileFields;
  fetching: boolean;
  fetchError: string;
  saving: boolean;
  // Why the last save or delete was not stored; cleared when the next starts.
  saveError: string;
}

export interface ProfileEditorDeps {
  fetchMetadata: (url: string) => Promise<YoutubeMetadata>;
  readClipboard: () => Promise<string>;
  addProfile: (fields: ProfileFields) => Promise<SaveResult>;
  updateProfile: (id: string, fields: Partial<ProfileFields>) => Promise<SaveResult>;
  deleteProfile: (id: string) => Promise<SaveResult>;
  onClose: () => void;
}

// The target's values; a missing or empty one gives the new-profile default.
export function formFor(target: StreamProfile | null): ProfileFields {
  const text = (value: string | undefined) => value ?? "";
  return {
    title: text(target?.title),
    thumbnailUrl: text(target?.thumbnailUrl),
    scheduledStartTime: text(target?.scheduledStartTime),
    streamUrl: text(target?.streamUrl),
    streamKey: text(target?.streamKey),
    rtmpServer: target?.rtmpServer || YOUTUBE_RTMP_INGEST_URL,
    isFixedKey: target?.isFixedKey ?? false,
    channelUrl: text(target?.channelUrl),
  };
}

// A non-empty text; the command answers null for what the page lacks.
const found = (value: string | null | undefined): value is string => typeof value === "string" && value !== "";

export class ProfileEditorModel {
  private state: ProfileEditorState;

  constructor(
    private readonly target: StreamProfile | null,
    private readonly deps: ProfileEditorDeps,
    private readonly onChange: (state: ProfileEditorState) => void,
  ) {
    this.state = { form: formFor(target), fetching: false, fetchError: "", saving: false, saveError: "" };
  }

  getState = (): ProfileEditorState => this.state;

  // Values count as typed: blanks fill a field.
  canSave(): boolean {
    const { form, saving } = this.state;
    if (saving) return false;
    const link = form.isFixedKey ? form.channelUrl : form.streamUrl;
    return link !== "" && form.streamKey !== "" && form.title !== "";
  }

  canFetch(): boolean {
    return !this.state.fetching && this.state.form.streamUrl !== "";
  }

  edit(field: EditorTextField, text: string): void {
    this.setForm({ [field]: text });
  }

  async paste(field: EditorTextField): Promise<void> {
    try {
      const text = await this.deps.readClipboard();
      if (text) this.edit(field, text);
    } catch (error) {
      console.error("Failed to read clipboard:", error);
    }
  }

  // Fills the form only; nothing is stored until the profile is saved.
  async fetchMetadata(): Promise<void> {
    const url = this.state.form.streamUrl;
    if (!url) return;
    this.set({ fetching: true, fetchError: "" });
    try {
      const metadata = await this.deps.fetchMetadata(url);
      const patch: Partial<ProfileFields> = {};
      if (found(metadata.title)) patch.title = metadata.title;
      if (found(metadata.thumbnail_url)) patch.thumbnailUrl = metadata.thumbnail_url;
      if (found(metadata.scheduled_start_time)) patch.scheduledStartTime = metadata.scheduled_start_time;
      this.setForm(patch);
    } catch (error) {
      console.error("Failed to fetch video metadata:", error);
      this.set({ fetchError: FETCH_FAILED_TEXT });
    }
    this.set({ fetching: false });
  }

  // A target with an id is updated; a new profile or the instant template is added.
  async save(): Promise<void> {
    if (!this.canSave()) return;
    const f = this.state.form;
    const profile: ProfileFields = {
      title: f.title,
      thumbnailUrl: f.thumbnailUrl,
      scheduledStartTime: f.scheduledStartTime,
      streamUrl: f.streamUrl,
      streamKey: f.streamKey,
      rtmpServer: f.rtmpServer,
      isFixedKey: f.isFixedKey,
      channelUrl: f.channelUrl,
    };
    const id = this.target?.id;
    await this.closeOnceStored(() => (id ? this.deps.updateProfile(id, profile) : this.deps.addProfile(profile)));
  }

  async remove(): Promise<void> {
    if (this.state.saving) return;
    await this.closeOnceStored(() => this.deps.deleteProfile(this.target?.id ?? ""));
  }

  private async closeOnceStored(store: () => Promise<SaveResult>): Promise<void> {
    this.set({ saving: true, saveError: "" });
    const failure = await store();
    this.set({ saving: false, saveError: failure ?? "" });
    if (!failure) this.deps.onClose();
  }

  private setForm(patch: Partial<ProfileFields>): void {
    this.set({ form: { ...this.state.form, ...patch } });
  }

  private set(patch: Partial<ProfileEditorState>): void {
    this.state = { ...this.state, ...patch };
    this.onChange(this.state);
  }
}
