// The settings dialog's form: the stored values loaded when it opens, edits,
// the save, and the helpers of its fields (paste, folder browse and scan,
// copying the track.json path).
import { useEffect, useRef, useState } from "react";
import { open as openDialog } from "../shell/dialog";
import { readDir } from "../shell/fs";
import { appDataDir, join } from "../shell/path";
import { SETTINGS_DEFAULTS, TRACK_FILE, type SettingsValues } from "./keys";
import { readObsPassword, saveObsPassword } from "./obsSettings";
import { useSettingsStore } from "./useSetting";
import { readClipboardText } from "../shell/clipboard";
import { RestartingTimer } from "../ui/restartingTimer";

const FORM_KEYS = [
  "obsIp",
  "obsPort",
  "obsPassword",
  "obsAutoConnect",
  "obsTargetBitrate",
  "obsTargetFps",
  "obsHotkey",
  "youtubeStudioUrl",
  "bgmRootPath",
  "memoFontSize",
] as const;

export type FormValues = Pick<SettingsValues, (typeof FORM_KEYS)[number]>;
export type PastableKey = "obsIp" | "obsPassword" | "youtubeStudioUrl";

const FORM_DEFAULTS: FormValues = Object.fromEntries(
  FORM_KEYS.map((key) => [key, SETTINGS_DEFAULTS[key]]),
) as FormValues;
// The keys read from settings.json; the password comes through its own reader.
const STORED_KEYS = FORM_KEYS.filter((key) => key !== "obsPassword");
const SAVED_MESSAGE = "Settings saved successfully.";

export function useSettingsForm(onClose: () => void) {
  const settings = useSettingsStore();
  const [values, setValues] = useState<FormValues>(FORM_DEFAULTS);
  const [folders, setFolders] = useState<string[]>([]);
  const [trackPath, setTrackPath] = useState("");
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState("");
  const [copied, setCopied] = useState(false);
  const [visible, setVisible] = useState(false);
  const open = useRef(true);
  // The saved message and the copied mark each show their full time after the latest press.
  const [savedShown] = useState(() => new RestartingTimer());
  const [copiedShown] = useState(() => new RestartingTimer());

  const set = <K extends keyof FormValues>(key: K, value: FormValues[K]) =>
    setValues((old) => ({ ...old, [key]: value }));

  const scanSubFolders = async (root: string) => {
    try {
      const entries = await readDir(root);
      if (open.current) setFolders(entries.filter((e) => e.isDirectory).map((e) => e.name));
    } catch (error) {
      console.error("Failed to read directory:", error);
      if (open.current) setFolders([]);
    }
  };

  useEffect(() => {
    open.current = true;
    const timer = setTimeout(() => setVisible(true), 10);
    (async () => {
      try {
        const path = await join(await appDataDir(), TRACK_FILE);
        if (open.current) setTrackPath(path);
      } catch (error) {
        console.error("Failed to get track.json path:", error);
      }
      try {
        const store = await settings.loaded();
        const loaded: Partial<Record<keyof FormValues, unknown>> = {};
        const password = await readObsPassword(store);
        if (password) loaded.obsPassword = password;
        for (const key of STORED_KEYS) {
          const value = store.stored(key);
          if (value !== undefined) loaded[key] = value;
        }
        if (!open.current) return;
        setValues((old) => ({ ...old, ...(loaded as Partial<FormValues>) }));
        if (loaded.bgmRootPath) void scanSubFolders(loaded.bgmRootPath as string);
      } catch (error) {
        console.error("Failed to load settings:", error);
      }
    })();
    return () => {
      open.current = false;
      clearTimeout(timer);
      savedShown.cancel();
      copiedShown.cancel();
    };
  }, [settings, savedShown, copiedShown]);

  const close = () => {
    setVisible(false);
    setTimeout(onClose, 200);
  };

  const save = async () => {
    setSaving(true);
    setMessage("");
    savedShown.cancel();
    try {
      // The form keeps what the user typed when a save fails.
      const { obsPassword, ...stored } = values;
      await saveObsPassword(settings, obsPassword);
      await settings.update(stored);
      setMessage(SAVED_MESSAGE);
      savedShown.start(3000, () => setMessage((m) => (m === SAVED_MESSAGE ? "" : m)));
    } catch (error) {
      console.error("Failed to save settings:", error);
      setMessage("Error saving settings.");
    } finally {
      setSaving(false);
    }
  };

  const paste = async (key: PastableKey) => {
    try {
      const text = await readClipboardText();
      if (text) set(key, text);
    } catch (error) {
      console.error("Failed to read clipboard:", error);
    }
  };

  const browse = async () => {
    try {
      const chosen = await openDialog({ directory: true, multiple: false });
      if (typeof chosen === "string") {
        set("bgmRootPath", chosen);
        void scanSubFolders(chosen);
      }
    } catch (error) {
      console.error("Failed to open dialog:", error);
    }
  };

  const copyTrackPath = async () => {
    try {
      await navigator.clipboard.writeText(trackPath);
      setCopied(true);
      copiedShown.start(2000, () => setCopied(false));
    } catch (error) {
      console.error("Failed to copy path:", error);
    }
  };

  return {
    values,
    set,
    folders,
    trackPath,
    saving,
    message,
    copied,
    visible,
    close,
    save,
    paste,
    browse,
    copyTrackPath,
    rescan: () => void scanSubFolders(values.bgmRootPath),
  };
}

export type SettingsForm = ReturnType<typeof useSettingsForm>;
