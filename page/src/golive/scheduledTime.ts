// How a profile's scheduled start is shown: Japan time, Japanese layout,
// whatever zone the machine is set to.
const FORMAT: Intl.DateTimeFormatOptions = {
  year: "numeric",
  month: "2-digit",
  day: "2-digit",
  hour: "2-digit",
  minute: "2-digit",
  timeZone: "Asia/Tokyo",
};

export function formatScheduledTime(text: string): string {
  if (!text) return "Not Set";
  try {
    return `${new Date(text).toLocaleString("ja-JP", FORMAT)} (JST)`;
  } catch {
    return text;
  }
}
