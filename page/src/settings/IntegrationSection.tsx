// The YouTube Studio address that the header's studio button opens.
import { Field, PastableInput, Section } from "./fields";

interface Props {
  studioUrl: string;
  onChange: (url: string) => void;
  onPaste: () => void;
}

export default function IntegrationSection({ studioUrl, onChange, onPaste }: Props) {
  return (
    <Section title="External Integration">
      <Field label="YOUTUBE STUDIO URL">
        <PastableInput
          placeholder="https://studio.youtube.com/channel/UC.../livestreaming"
          value={studioUrl}
          onChange={onChange}
          onPaste={onPaste}
        />
      </Field>
    </Section>
  );
}
