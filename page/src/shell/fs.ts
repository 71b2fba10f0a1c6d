import { shellCall } from "./core";

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

export const readDir = (path: string) => shellCall<DirEntry[]>("fs", "read_dir", { path });
export const readTextFile = (path: string) => shellCall<string>("fs", "read_text_file", { path });
export const readTextFileLines = (path: string) => shellCall<string[]>("fs", "read_text_file_lines", { path });
export const exists = (path: string) => shellCall<boolean>("fs", "exists", { path });
