// The frame every dialog of the page sits in: a dimmed layer, the box with a
// title bar and its close button, the scrolling body and a bar of actions.
// The dialog says where the layer sits and how large the box is.
import { X } from "lucide-react";
import type { HTMLAttributes, ReactNode } from "react";
import { cn, CONTROL } from "./classes";

// A dialog over the whole window, and one over the part that opened it.
export const WINDOW_LAYER = "fixed inset-0 z-[100] flex items-center justify-center bg-black/60 backdrop-blur-sm";
export const PART_LAYER = "absolute inset-0 z-50 flex items-start justify-center bg-black/60 p-4 backdrop-blur-sm";

const BOX = "flex flex-col rounded-lg border border-edge bg-panel";
const TITLE_BAR = "flex justify-between border-b border-edge px-4 py-3";
const TITLE = "text-sm font-black tracking-widest";
const CLOSE = cn(CONTROL, "rounded p-1 enabled:hover:bg-edge");
const BODY = "no-scrollbar flex flex-col overflow-y-auto p-4";
const ACTIONS = "flex border-t border-edge px-4 py-3";

type DataAttributes = { [name: `data-${string}`]: string | boolean | undefined };

interface Props {
  layer: string;
  box: string;
  // The box's id and data attributes.
  boxAttributes?: Pick<HTMLAttributes<HTMLDivElement>, "id"> & DataAttributes;
  title: ReactNode;
  titleClass?: string;
  // How the title block and the close button line up; centred by default.
  titleAlign?: "start" | "center";
  // A second line under the title, with its colour.
  subtitle?: { text: ReactNode; className: string };
  close: { label: string; onClick: () => void; id?: string } & DataAttributes;
  body: string;
  // The bar of actions under the body, and how it lays them out.
  actions: ReactNode;
  actionsClass: string;
  children: ReactNode;
}

export default function ModalFrame(props: Props) {
  const { label, onClick, ...closeAttributes } = props.close;
  const heading = <h2 className={cn(TITLE, props.titleClass)}>{props.title}</h2>;
  return (
    <div className={props.layer}>
      <div {...props.boxAttributes} className={cn(BOX, props.box)}>
        <div className={cn(TITLE_BAR, props.titleAlign === "start" ? "items-start" : "items-center")}>
          {props.subtitle ? (
            <div>
              {heading}
              <div className={cn("text-[10px]", props.subtitle.className)}>{props.subtitle.text}</div>
            </div>
          ) : (
            heading
          )}
          <button {...closeAttributes} className={CLOSE} onClick={onClick} aria-label={label}>
            <X size={16} />
          </button>
        </div>
        <div className={cn(BODY, props.body)}>{props.children}</div>
        <div className={cn(ACTIONS, props.actionsClass)}>{props.actions}</div>
      </div>
    </div>
  );
}
