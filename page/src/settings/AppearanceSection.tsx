// The memo text size of the music cards.
import { cn } from "../ui/classes";
import { Field, INPUT, Section } from "./fields";
import type { MemoFontSize } from "./keys";

interface Props {
  memoFontSize: MemoFontSize;
  onChange: (size: MemoFontSize) => void;
}

export default function AppearanceSection({ memoFontSize, onChange }: Props) {
  return (
    <Section title="UI Appearance">
      <Field label="MEMO TEXT SIZE">
        <select
          className={cn(INPUT, "cursor-pointer appearance-none")}
          value={memoFontSize}
          onChange={(e) => onChange(e.target.value as MemoFontSize)}
        >
          <option value="sm">Small (11px)</option>
          <option value="md">Medium (12px)</option>
          <option value="lg">Large (14px)</option>
        </select>
      </Field>
    </Section>
  );
}
