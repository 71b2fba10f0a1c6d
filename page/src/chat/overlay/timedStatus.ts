import { useCallback, useEffect, useRef, useState } from "react";

// A status text that each showing empties again `ms` later; every showing
// has its own timer, which empties whatever text shows when it fires.
export function useTimedStatus(ms: number): [string, (text: string) => void] {
  const [text, setText] = useState("");
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  useEffect(() => {
    const running = timers.current;
    return () => {
      for (const timer of running) clearTimeout(timer);
      running.clear();
    };
  }, []);
  const show = useCallback(
    (next: string) => {
      setText(next);
      const timer = setTimeout(() => {
        timers.current.delete(timer);
        setText("");
      }, ms);
      timers.current.add(timer);
    },
    [ms],
  );
  return [text, show];
}
