import { shellCall } from "./core";

export const appDataDir = () => shellCall<string>("path", "resolve_directory", { directory: "appData" });
export const join = (...paths: string[]) => shellCall<string>("path", "join", { paths });
export const basename = (path: string, ext?: string) => shellCall<string>("path", "basename", { path, ext });
