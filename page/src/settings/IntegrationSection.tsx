// The YouTube Studio address that the header's studio button opens.
import { Field, INPUT, PasteButton, Section } from "./fields";

interface Props {
  studioUrl: string;
  onChange: (url: string) => void;
  onPaste: () => void;
}

export default function IntegrationSection({ studioUrl, onChange, onPaste }: Props) {
  return (
    <Section title="External Integration">
      <Field label="YOUTUBE STUDIO URL">
        <div className="flex gap-1">
          <input
            className={`${INPUT} flex-1`}
            placeholder="https://studio.youtube.com/channel/UC.../livestreaming"
            value={studioUrl}
            onChange={(e) => onChange(e.target.value)}
          />
          <PasteButton onPaste={onPaste} />
        </div>
      </Field>
    </Section>
  );
}
