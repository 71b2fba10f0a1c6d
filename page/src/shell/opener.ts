import { shellCall } from "./core";

// Opens a web, mail or telephone address in the user's default application.
export const openUrl = (url: string) => shellCall<void>("opener", "open_url", { url });
export const revealItemInDir = (path: string) => shellCall<void>("opener", "reveal_item_in_dir", { path });
