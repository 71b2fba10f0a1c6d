// The OBS start-up hotkey editor: modifier toggles, one main key, and how to
// give OBS the same shortcut.
import { cn, CONTROL } from "../ui/classes";
import { INPUT, SMALL_BUTTON } from "./fields";
import { HOTKEY_MODIFIERS, captureHotkeyKey, hasModifier, mainKeyOf, toggleHotkeyModifier } from "./hotkey";

interface Props {
  hotkey: string;
  onChange: (hotkey: string) => void;
}

export default function HotkeyFields({ hotkey, onChange }: Props) {
  const mainKey = mainKeyOf(hotkey);
  return (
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
            className={cn(
              CONTROL,
              "rounded border border-edge px-2 py-1 text-xs text-slate-400",
              hasModifier(hotkey, modifier) && "border-emerald-500 bg-emerald-600 text-white",
            )}
            onClick={() => onChange(toggleHotkeyModifier(hotkey, modifier))}
          >
            {modifier}
          </button>
        ))}
      </div>
      <div className="text-[10px] text-slate-500">MAIN KEY</div>
      <button
        id="settings-hotkey-key"
        className={cn(CONTROL, INPUT, "text-left")}
        onKeyDown={(e) => {
          e.preventDefault();
          const next = captureHotkeyKey(hotkey, e.key);
          if (next !== null) onChange(next);
        }}
      >
        {mainKey || "フォーカスしてキーを1つ押す (Backspaceで消去)"}
      </button>
      <button className={cn(SMALL_BUTTON, "py-1")} disabled={!hotkey} onClick={() => onChange("")}>
        CLEAR HOTKEY
      </button>
      <div className="rounded border border-edge bg-app p-2 text-[11px] leading-relaxed text-slate-300">
        <div className="mb-1 font-bold">💡 OBS自動起動の設定手順</div>
        <p className="font-bold">1. 簡単なショートカット作成</p>
        <p>
          Windowsのスタートメニュー（「すべてのアプリ」）から「OBS
          Studio」を探し、デスクトップへドラッグ＆ドロップするだけで、エクスプローラーから探すことなくショートカットが作成できます。作成したショートカットは好きな場所にしまって構いません。
        </p>
        <p className="font-bold">2. OS側へのキー登録</p>
        <p>
          作成したショートカットを右クリックして「プロパティ」を開き、「ショートカットキー」の入力欄を選択した状態で、割り当てたいキー（例:
          Ctrl + Alt + O）を実際に押して適用・保存します。
        </p>
        <p className="font-bold">3. 本アプリへの登録</p>
        <p>
          プロパティで登録したのと<b>全く同じキー</b>を上の「OBS STARTUP
          HOTKEY」に設定してください。PTDが裏からそのキー入力を代行して送信することで、OBSを自動起動させます。
        </p>
      </div>
      <div className="text-xs">
        設定値: <span id="settings-hotkey-value">{hotkey || "未設定"}</span>
      </div>
      <div className="text-[10px] text-slate-500">※誤爆を防ぐため、修飾キーと分けて入力します</div>
    </div>
  );
}
