// Paired comparisons that hold on a noisy machine: A and B run in turn
// (A B A B ...) after a warm-up, so both see the same load, and the verdict is
// the median of the per-pair ratios with their range.

export const PAIRS = Number(process.env.BENCH_PAIRS ?? 7);
export const WARMUP = Number(process.env.BENCH_WARMUP ?? 1);

// Runs `warmup` discarded pairs, then `pairs` pairs; each run answers an
// object of figures. Answers {a: [...], b: [...]}.
export async function runPairs(runA, runB, { pairs = PAIRS, warmup = WARMUP } = {}) {
  const results = { a: [], b: [] };
  for (let i = 0; i < warmup + pairs; i++) {
    const a = await runA(i);
    const b = await runB(i);
    if (i < warmup) continue;
    results.a.push(a);
    results.b.push(b);
  }
  return results;
}

export const median = (values) => {
  const sorted = [...values].sort((x, y) => x - y);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The median of a[i].key / b[i].key, with the smallest and largest ratio,
// and the medians of each side.
export function pairedRatio(results, key) {
  const ratios = results.a.map((a, i) => a[key] / results.b[i][key]);
  return {
    ratio: median(ratios),
    low: Math.min(...ratios),
    high: Math.max(...ratios),
    a: median(results.a.map((r) => r[key])),
    b: median(results.b.map((r) => r[key])),
    pairs: ratios.length,
  };
}

// "1.23x (1.10..1.40, 7 pairs)"
export function formatRatio({ ratio, low, high, pairs }) {
  return `${ratio.toFixed(2)}x (${low.toFixed(2)}..${high.toFixed(2)}, ${pairs} pairs)`;
}
