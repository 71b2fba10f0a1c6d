import { Component, type ReactNode } from "react";

interface Props {
  // Upper-case label of the part, shown in its fallback and logged.
  part: string;
  children: ReactNode;
}

// Keeps a fault in one part of the window to that part: it shows a small
// fallback with a retry instead, and the rest of the window stays.
export default class PartBoundary extends Component<Props, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  componentDidCatch(error: unknown): void {
    console.error(`Failed to render ${this.props.part}:`, error);
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div
        role="alert"
        data-part-fault={this.props.part}
        className="flex items-center justify-between gap-2 rounded border border-rose-500 bg-panel px-2 py-1 text-xs"
      >
        <span className="font-bold tracking-widest text-rose-500">{this.props.part} ERROR</span>
        <span className="truncate text-slate-400">表示できませんでした</span>
        <button
          className="rounded border border-edge px-2 font-bold text-slate-300"
          onClick={() => this.setState({ failed: false })}
        >
          RETRY
        </button>
      </div>
    );
  }
}
