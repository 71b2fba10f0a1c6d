// SCENE THUMBNAIL: the picture shown on the scene's tile, its preview and
// the browse and remove buttons.
import { Image, Trash2 } from "lucide-react";
import { SMALL_BUTTON } from "../settings/fields";
import { convertFileSrc } from "../shell/core";
import { cn, CONTROL } from "../ui/classes";
import { SectionTitle } from "./SectionTitle";

interface Props {
  path: string;
  onBrowse: () => void;
  onRemove: () => void;
}

export default function SceneThumbnailSection({ path, onBrowse, onRemove }: Props) {
  return (
    <section className="flex flex-col gap-2">
      <SectionTitle icon={Image}>SCENE THUMBNAIL</SectionTitle>
      <div className="flex items-start gap-3">
        <div className="group relative flex aspect-video w-32 shrink-0 items-center justify-center overflow-hidden rounded border border-edge bg-app">
          {path ? (
            <>
              <img
                id="scene-thumbnail-preview"
                src={convertFileSrc(path)}
                crossOrigin="anonymous"
                alt=""
                className="h-full w-full object-cover"
              />
              <button
                id="scene-thumbnail-remove"
                aria-label="remove thumbnail"
                className={cn(
                  CONTROL,
                  "absolute inset-0 hidden items-center justify-center bg-black/60 text-rose-400 group-hover:flex",
                )}
                onClick={onRemove}
              >
                <Trash2 size={16} />
              </button>
            </>
          ) : (
            <Image size={20} className="text-slate-600" />
          )}
        </div>
        <div className="flex flex-col gap-1">
          <button id="scene-thumbnail-browse" className={cn(SMALL_BUTTON, "self-start bg-app py-1")} onClick={onBrowse}>
            BROWSE IMAGE...
          </button>
          <p className="text-[10px] text-slate-500">対応フォーマット: PNG, JPG, WEBP</p>
          <p className="text-[10px] text-slate-500">※選択した画像はシーンタイルの背景として暗めに合成されます。</p>
        </div>
      </div>
    </section>
  );
}
