import { useState } from "react";
import { instantProfileTemplate, type StreamProfile } from "../profiles/streamProfile";
import ProfileEditor from "../profiles/ProfileEditor";
import { useProfile } from "../profiles/ProfileProvider";
import TwitchPanel from "../twitch/TwitchPanel";
import type { NoticeSlot } from "./noticeSlot";
import ProfileView from "./ProfileView";
import StreamControls from "./StreamControls";
import { StreamStartedDialog, StreamStoppedDialog } from "./StreamDialogs";
import { useGoLive } from "./useGoLive";

// What the profile editor edits: none is a new profile.
type EditTarget = { target: StreamProfile | null } | null;

// The MIXER tab's lower area. Its dialogs cover the whole mixer: the mixer's
// root is the positioned box they fill. Its notices go to the mixer's slot.
export default function GoLivePanel({ notices }: { notices: NoticeSlot }) {
  const { profiles, setActiveProfileId } = useProfile();
  const { view, state, flow } = useGoLive(notices);
  const [editor, setEditor] = useState<EditTarget>(null);
  const { platform, activeProfile } = view;

  const openInstantProfile = () => {
    const fixed = profiles.find((p) => p.isFixedKey);
    if (fixed) setActiveProfileId(fixed.id);
    else setEditor({ target: instantProfileTemplate() });
  };

  const streamPanel = editor ? (
    <ProfileEditor editTarget={editor.target} onClose={() => setEditor(null)} />
  ) : platform === "twitch" ? (
    <TwitchPanel />
  ) : (
    <ProfileView
      profiles={profiles}
      activeProfile={activeProfile}
      onSelect={setActiveProfileId}
      onInstant={openInstantProfile}
      onNew={() => setEditor({ target: null })}
      onEdit={() => activeProfile && setEditor({ target: activeProfile })}
      onSaveViewerUrl={(text) => flow.saveViewerUrl(text)}
    />
  );

  return (
    <>
      {/* Below 640 px the stream controls go under the stream panel. */}
      <div id="golive-panel" className="grid grid-cols-1 gap-3 sm:grid-cols-3">
        <div className="min-w-0 rounded border border-edge bg-panel p-3 sm:col-span-2">{streamPanel}</div>
        <div className="min-w-0 rounded border border-edge bg-panel p-3">
          <StreamControls
            platform={platform}
            syncState={state.syncState}
            canSync={platform === "twitch" || !!activeProfile}
            isStreaming={view.isStreaming}
            onSync={() => void flow.syncStreamSettingsToObs()}
            onStart={() => void flow.startStream()}
            onStop={() => void flow.stopStream()}
          />
        </div>
      </div>
      {state.startedOpen && (
        <StreamStartedDialog platform={platform} activeProfile={activeProfile} onOk={() => flow.closeStartedDialog()} />
      )}
      {state.stoppedOpen && (
        <StreamStoppedDialog
          platform={platform}
          activeProfile={activeProfile}
          deleteUsedProfile={state.deleteUsedProfile}
          onDeleteUsedProfile={(on) => flow.setDeleteUsedProfile(on)}
          onOk={() => flow.confirmStreamStopped()}
        />
      )}
    </>
  );
}
