// The files that make up a private OBS Studio set-up: global settings with the
// WebSocket server, one profile and one scene collection.

export const COLLECTION = "Tandrel";
export const PROFILE = "Tandrel";
export const SCENES = ["MAIN_YOUTUBE", "MAIN_TWITCH", "STANDBY", "INTRO", "PAUSE", "OUTRO"];
export const MIC_INPUT = "Mic/Aux";
// Two more audio inputs beside the microphone: a second PulseAudio source and
// a looping media file in every scene. Their names sort before "Mic/Aux".
export const DESK_INPUT = "Desk Audio";
export const MEDIA_INPUT = "Jingle";

// A distinct colour per scene, so screenshots of two scenes differ.
const SCENE_COLOURS = {
  MAIN_YOUTUBE: 0xff2030c0,
  MAIN_TWITCH: 0xffc04090,
  STANDBY: 0xff20a040,
  INTRO: 0xffc0a020,
  PAUSE: 0xff808080,
  OUTRO: 0xff4060e0,
};

export function globalIni({ port, password }) {
  return `[General]
FirstRun=true
LastVersion=486539266
ConfirmOnExit=false
EnableAutoUpdates=false
WarnBeforeStartingStream=false
WarnBeforeStoppingStream=false
WarnBeforeStoppingRecord=false

[BasicWindow]
PreviewEnabled=false
SysTrayEnabled=false
ShowTransitions=false

[Basic]
Profile=${PROFILE}
ProfileDir=${PROFILE}
SceneCollection=${COLLECTION}
SceneCollectionFile=${COLLECTION}

[OBSWebSocket]
FirstLoad=false
ServerEnabled=true
ServerPort=${port}
AlertsEnabled=false
AuthRequired=${password ? "true" : "false"}
ServerPassword=${password}
`;
}

// Small video and software encoding keep OBS light under Xvfb.
export function profileIni({ recordDir }) {
  return `[General]
Name=${PROFILE}

[Video]
BaseCX=640
BaseCY=360
OutputCX=640
OutputCY=360
FPSType=0
FPSCommon=30

[Audio]
SampleRate=48000
ChannelSetup=Stereo

[Output]
Mode=Simple

[SimpleOutput]
FilePath=${recordDir}
RecFormat2=mkv
RecQuality=Stream
StreamEncoder=x264
RecEncoder=x264
VBitrate=800
ABitrate=128
Preset=ultrafast
`;
}

export function streamService({ server, key }) {
  return { type: "rtmp_custom", settings: { server, key, use_auth: false } };
}

function colourSource(scene) {
  return {
    id: "color_source_v3",
    versioned_id: "color_source_v3",
    name: `${scene} colour`,
    settings: { color: SCENE_COLOURS[scene], width: 640, height: 360 },
    mixers: 0,
    enabled: true,
    muted: false,
    volume: 1.0,
    flags: 0,
  };
}

function pulseInput(name, device) {
  return {
    id: "pulse_input_capture",
    versioned_id: "pulse_input_capture",
    name,
    settings: { device_id: device },
    mixers: 255,
    enabled: true,
    muted: false,
    volume: 1.0,
    flags: 0,
  };
}

function mediaSource(file) {
  return {
    id: "ffmpeg_source",
    versioned_id: "ffmpeg_source",
    name: MEDIA_INPUT,
    settings: { is_local_file: true, local_file: file, looping: true, restart_on_activate: false, close_when_inactive: false },
    mixers: 255,
    enabled: true,
    muted: false,
    volume: 1.0,
    flags: 0,
  };
}

const sceneItem = (name, id) => ({
  name,
  id,
  visible: true,
  locked: false,
  pos: { x: 0, y: 0 },
  scale: { x: 1, y: 1 },
  rot: 0,
  align: 5,
  bounds_type: 0,
  bounds: { x: 0, y: 0 },
});

function scene(name) {
  return {
    id: "scene",
    versioned_id: "scene",
    name,
    settings: {
      custom_size: false,
      id_counter: 2,
      items: [sceneItem(`${name} colour`, 1), sceneItem(MEDIA_INPUT, 2)],
    },
    mixers: 0,
    enabled: true,
    flags: 0,
  };
}

// The scene collection: the six scenes, the microphone and the desk source
// read from the given PulseAudio sources, and the media file in every scene.
export function sceneCollection({ startScene = "STANDBY", micDevice, deskDevice, mediaFile }) {
  return {
    name: COLLECTION,
    current_scene: startScene,
    current_program_scene: startScene,
    scene_order: SCENES.map((name) => ({ name })),
    sources: [...SCENES.map(colourSource), mediaSource(mediaFile), ...SCENES.map(scene)],
    AuxAudioDevice1: pulseInput(MIC_INPUT, micDevice),
    AuxAudioDevice2: pulseInput(DESK_INPUT, deskDevice),
    groups: [],
    quick_transitions: [],
    transitions: [],
    saved_projectors: [],
    current_transition: "Cut",
    transition_duration: 0,
    modules: {},
  };
}
