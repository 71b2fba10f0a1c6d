import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

// The native build embeds dist/ into the executable; the development server
// address matches the one in the host configuration.
export default defineConfig({
  plugins: [react(), tailwindcss()],
  clearScreen: false,
  server: { host: "127.0.0.1", port: 1420, strictPort: true },
  build: { outDir: "dist", emptyOutDir: true, target: "es2022" },
  test: {
    include: ["src/**/*.test.ts", "src/**/*.test.tsx"],
    environment: "node",
    // A bound for a test that hangs, never a speed check: on a machine loaded
    // several times over its cores one render of the whole window takes seconds.
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
