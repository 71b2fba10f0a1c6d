import { ClipboardPaste, Copy, FolderOpen, RefreshCw, X } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { sendWindowEvent } from "../events";
import { open as openDialog } from "../shell/dialog";
import { readDir } from "../shell/fs";
import { appDataDir, join } from "../shell/path";
import { cn, CONTROL } from "../ui/classes";
import { HOTKEY_MODIFIERS, captureHotkeyKey, hasModifier, mainKeyOf, toggleHotkeyModifier } from "./hotkey";
import { readObsConnectionSettings, saveObsPassword } from "./obsSettings";
import { settingsStore } from "./settingsStore";

type MemoSize = "sm" | "md" | "lg";

interface Values {
  obsIp: string;
  obsPort: string;
  obsPassword: string;
  obsAutoConnect: boolean;
  obsTargetBitrate: string;
  obsTargetFps: string;
  obsHotkey: string;
  youtubeStudioUrl: string;
  bgmRootPath: string;
  memoFontSize: MemoSize;
}

const DEFAULTS: Values = {
  obsIp: "127.0.0.1",
  obsPort: "4455",
  obsPassword: "",
  obsAutoConnect: true,
  obsTargetBitrate: "6000",
  obsTargetFps: "60",
  obsHotkey: "",
  youtubeStudioUrl: "",
  bgmRootPath: "",
  memoFontSize: "sm",
};

const TEXT_KEYS = ["obsIp", "obsPort", "obsTargetBitrate", "obsTargetFps", "obsHotkey", "youtubeStudioUrl", "bgmRootPath"] as const;

function MenuPath({ steps }: { steps: string[] }) {
  return <div className="text-[10px] text-slate-500">{steps.join(" ▶ ")}</div>;
}

function Field(props: { label: string; children: React.ReactNode; highlight?: boolean; badge?: string; tag?: string }) {
  return (
    <label className="flex flex-col gap-1">
      <span className="flex items-center gap-2 text-[10px] font-bold tracking-widest text-slate-400">
        <span className={props.highlight ? "animate-pulse text-amber-400" : ""}>{props.label}</span>
        {props.badge && <span className="rounded bg-amber-500/20 px-1 text-amber-400">{props.badge}</span>}
        {props.tag && <span className="rounded bg-app px-1 text-[9px] text-slate-500">{props.tag}</span>}
      </span>
      {props.children}
    </label>
  );
}

function Section({ title, children }: { title: string; children: React.ReactNode }) {
  return (
    <section className="flex flex-col gap-2">
      <h3 className="text-xs font-bold text-emerald-400">{title}</h3>
      {children}
    </section>
  );
}

const input = "min-w-0 rounded border border-edge bg-app px-2 py-1 text-sm text-slate-100 outline-none focus:border-emerald-500";
const smallButton = cn(CONTROL, "shrink-0 rounded border border-edge px-2 text-xs text-slate-300 disabled:opacity-30");

export default function SettingsModal({ onClose, highlightIp = false }: { onClose: () => void; highlightIp?: boolean }) {
  const [values, setValues] = useState<Values>(DEFAULTS);
  const [folders, setFolders] = useState<string[]>([]);
  const [trackPath, setTrackPath] = useState("");
  const [saving, setSaving] = useState(false);
  const [message, setMessage] = useState("");
  const [copied, setCopied] = useState(false);
  const [visible, setVisible] = useState(false);
  const open = useRef(true);

  const set = <K extends keyof Values>(key: K, value: Values[K]) => setValues((old) => ({ ...old, [key]: value }));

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
        const path = await join(await appDataDir(), "track.json");
        if (open.current) setTrackPath(path);
      } catch (error) {
        console.error("Failed to get track.json path:", error);
      }
      try {
        const store = await settingsStore();
        const obs = await readObsConnectionSettings(store);
        const loaded: Partial<Values> = {};
        for (const key of TEXT_KEYS) {
          const value = await store.get<unknown>(key);
          if (typeof value === "string" && value !== "") loaded[key] = value;
        }
        if (obs.password) loaded.obsPassword = obs.password;
        const auto = await store.get<unknown>("obsAutoConnect");
        if (typeof auto === "boolean") loaded.obsAutoConnect = auto;
        const memo = await store.get<unknown>("memoFontSize");
        if (memo === "sm" || memo === "md" || memo === "lg") loaded.memoFontSize = memo;
        if (!open.current) return;
        setValues((old) => ({ ...old, ...loaded }));
        if (loaded.bgmRootPath) void scanSubFolders(loaded.bgmRootPath);
      } catch (error) {
        console.error("Failed to load settings:", error);
      }
    })();
    return () => {
      open.current = false;
      clearTimeout(timer);
    };
  }, []);

  const close = () => {
    setVisible(false);
    setTimeout(onClose, 200);
  };

  const save = async () => {
    setSaving(true);
    setMessage("");
    try {
      const store = await settingsStore();
      await store.set("obsIp", values.obsIp);
      await store.set("obsPort", values.obsPort);
      await saveObsPassword(store, values.obsPassword);
      await store.set("obsAutoConnect", values.obsAutoConnect);
      await store.set("obsTargetBitrate", values.obsTargetBitrate);
      await store.set("obsTargetFps", values.obsTargetFps);
      await store.set("bgmRootPath", values.bgmRootPath);
      await store.set("memoFontSize", values.memoFontSize);
      await store.set("obsHotkey", values.obsHotkey);
      await store.set("youtubeStudioUrl", values.youtubeStudioUrl);
      await store.save();
      sendWindowEvent("settings-updated");
      setMessage("Settings saved successfully.");
      setTimeout(() => open.current && setMessage((m) => (m === "Settings saved successfully." ? "" : m)), 3000);
    } catch (error) {
      console.error("Failed to save settings:", error);
      setMessage("Error saving settings.");
    } finally {
      setSaving(false);
    }
  };

  const paste = async (key: "obsIp" | "obsPassword" | "youtubeStudioUrl") => {
    try {
      const text = await navigator.clipboard.readText();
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
      setTimeout(() => open.current && setCopied(false), 2000);
    } catch (error) {
      console.error("Failed to copy path:", error);
    }
  };

  const pasteButton = (key: "obsIp" | "obsPassword" | "youtubeStudioUrl") => (
    <button type="button" className={cn(smallButton, "text-[10px]")} title="クリップボードから貼り付け" onClick={() => paste(key)}>
      <ClipboardPaste size={12} className="inline" /> PASTE
    </button>
  );
  const mainKey = mainKeyOf(values.obsHotkey);

  return (
    <div className={`fixed inset-0 z-[100] flex items-center justify-center bg-black/60 backdrop-blur-sm transition-opacity duration-200 ${visible ? "opacity-100" : "opacity-0"}`}>
      <div
        id="settings-modal"
        className={`flex max-h-[90vh] w-[90%] flex-col rounded-lg border border-edge bg-panel transition-transform duration-200 ${visible ? "translate-y-0" : "translate-y-4"}`}
      >
        <div className="flex items-center justify-between border-b border-edge px-4 py-3">
          <h2 className="text-sm font-black tracking-widest">APP SETTINGS</h2>
          <button className={cn(CONTROL, "rounded p-1 enabled:hover:bg-edge")} onClick={close} aria-label="close settings">
            <X size={16} />
          </button>
        </div>
        <div className="no-scrollbar flex flex-col gap-6 overflow-y-auto p-4">
          <Section title="OBS Connection">
            <div className="grid grid-cols-1 gap-4 sm:grid-cols-2">
              <div className="flex flex-col gap-2">
                <div className="text-xs text-slate-300">WebSocket接続情報</div>
                <MenuPath steps={["OBS", "ツール", "WebSocketサーバー設定", "接続情報を表示"]} />
                <Field label="サーバーIP (推測)" highlight={highlightIp} badge={highlightIp ? "要確認 (IP変更の可能性)" : undefined}>
                  <div className="flex gap-1">
                    <input id="settings-obs-ip" className={cn(input, "flex-1", highlightIp && "border-amber-500")} value={values.obsIp} onChange={(e) => set("obsIp", e.target.value)} />
                    {pasteButton("obsIp")}
                  </div>
                </Field>
                <Field label="サーバーポート">
                  <input id="settings-obs-port" className={input} value={values.obsPort} onChange={(e) => set("obsPort", e.target.value)} />
                </Field>
                <Field label="サーバーパスワード">
                  <div className="flex gap-1">
                    <input id="settings-obs-password" type="password" className={`${input} flex-1`} value={values.obsPassword} onChange={(e) => set("obsPassword", e.target.value)} />
                    {pasteButton("obsPassword")}
                  </div>
                </Field>
                <label className="flex cursor-pointer items-center gap-2 text-xs">
                  <input id="settings-obs-autoconnect" type="checkbox" checked={values.obsAutoConnect} onChange={(e) => set("obsAutoConnect", e.target.checked)} />
                  起動時に自動接続する
                </label>
                <hr className="border-edge" />
                <MenuPath steps={["OBS", "設定", "出力", "配信", "ビットレート"]} />
                <Field label="OBS設定ビットレート (kbps)" tag="FOR NETWORK HEALTH">
                  <input type="number" className={input} value={values.obsTargetBitrate} onChange={(e) => set("obsTargetBitrate", e.target.value)} />
                </Field>
                <MenuPath steps={["OBS", "設定", "映像", "FPS共通値"]} />
                <Field label="OBS設定FPS共通値" tag="FOR STREAM CONFIG">
                  <input type="number" className={input} value={values.obsTargetFps} onChange={(e) => set("obsTargetFps", e.target.value)} />
                </Field>
              </div>
              <div className="flex flex-col gap-2">
                <div className="flex items-center gap-2 text-xs font-bold">
                  OBS STARTUP HOTKEY <span className="rounded bg-app px-1 text-[9px] text-slate-500">OS GLOBAL SHORTCUT</span>
                </div>
                <div className="text-[10px] text-slate-500">MODIFIERS</div>
                <div className="flex gap-1">
                  {HOTKEY_MODIFIERS.map((modifier) => (
                    <button
                      key={modifier}
                      data-modifier={modifier}
                      className={cn(CONTROL, "rounded border border-edge px-2 py-1 text-xs text-slate-400", hasModifier(values.obsHotkey, modifier) && "border-emerald-500 bg-emerald-600 text-white")}
                      onClick={() => set("obsHotkey", toggleHotkeyModifier(values.obsHotkey, modifier))}
                    >
                      {modifier}
                    </button>
                  ))}
                </div>
                <div className="text-[10px] text-slate-500">MAIN KEY</div>
                <button
                  id="settings-hotkey-key"
                  className={cn(CONTROL, input, "text-left")}
                  onKeyDown={(e) => {
                    e.preventDefault();
                    const next = captureHotkeyKey(values.obsHotkey, e.key);
                    if (next !== null) set("obsHotkey", next);
                  }}
                >
                  {mainKey || "フォーカスしてキーを1つ押す (Backspaceで消去)"}
                </button>
                <button className={cn(smallButton, "py-1")} disabled={!values.obsHotkey} onClick={() => set("obsHotkey", "")}>
                  CLEAR HOTKEY
                </button>
                <div className="rounded border border-edge bg-app p-2 text-[11px] leading-relaxed text-slate-300">
                  <div className="mb-1 font-bold">💡 OBS自動起動の設定手順</div>
                  <p className="font-bold">1. 簡単なショートカット作成</p>
                  <p>Windowsのスタートメニュー（「すべてのアプリ」）から「OBS Studio」を探し、デスクトップへドラッグ＆ドロップするだけで、エクスプローラーから探すことなくショートカットが作成できます。作成したショートカットは好きな場所にしまって構いません。</p>
                  <p className="font-bold">2. OS側へのキー登録</p>
                  <p>作成したショートカットを右クリックして「プロパティ」を開き、「ショートカットキー」の入力欄を選択した状態で、割り当てたいキー（例: Ctrl + Alt + O）を実際に押して適用・保存します。</p>
                  <p className="font-bold">3. 本アプリへの登録</p>
                  <p>
                    プロパティで登録したのと<b>全く同じキー</b>を上の「OBS STARTUP HOTKEY」に設定してください。PTDが裏からそのキー入力を代行して送信することで、OBSを自動起動させます。
                  </p>
                </div>
                <div className="text-xs">
                  設定値: <span id="settings-hotkey-value">{values.obsHotkey || "未設定"}</span>
                </div>
                <div className="text-[10px] text-slate-500">※誤爆を防ぐため、修飾キーと分けて入力します</div>
              </div>
            </div>
          </Section>
          <Section title="Audio Environment">
            <Field label="BGM ROOT DIRECTORY">
              <div className="flex gap-1">
                <input readOnly className={`${input} flex-1`} placeholder="No folder selected" value={values.bgmRootPath} />
                <button id="settings-bgm-browse" className={smallButton} onClick={browse}>
                  <FolderOpen size={12} className="inline" /> BROWSE
                </button>
                <button className={smallButton} title="RE-SCAN FOLDERS" disabled={!values.bgmRootPath} onClick={() => scanSubFolders(values.bgmRootPath)}>
                  <RefreshCw size={12} />
                </button>
              </div>
            </Field>
            <Field label="TRACK METADATA STORAGE (TRACK.JSON)">
              <div className="flex gap-1">
                <input readOnly className={`${input} flex-1 select-text`} value={trackPath || "Locating..."} />
                <button className={smallButton} disabled={!trackPath} onClick={copyTrackPath}>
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
          <Section title="UI Appearance">
            <Field label="MEMO TEXT SIZE">
              <select className={cn(input, "cursor-pointer appearance-none")} value={values.memoFontSize} onChange={(e) => set("memoFontSize", e.target.value as MemoSize)}>
                <option value="sm">Small (11px)</option>
                <option value="md">Medium (12px)</option>
                <option value="lg">Large (14px)</option>
              </select>
            </Field>
          </Section>
          <Section title="External Integration">
            <Field label="YOUTUBE STUDIO URL">
              <div className="flex gap-1">
                <input className={`${input} flex-1`} placeholder="https://studio.youtube.com/channel/UC.../livestreaming" value={values.youtubeStudioUrl} onChange={(e) => set("youtubeStudioUrl", e.target.value)} />
                {pasteButton("youtubeStudioUrl")}
              </div>
            </Field>
          </Section>
        </div>
        <div className="flex items-center justify-between border-t border-edge px-4 py-3">
          <span id="settings-message" className="text-xs text-slate-400">
            {message}
          </span>
          <button id="settings-save" className={cn(CONTROL, "rounded bg-emerald-600 px-4 py-2 text-xs font-black text-white disabled:opacity-50")} disabled={saving} onClick={save}>
            SAVE CONFIG
          </button>
        </div>
      </div>
    </div>
  );
}
