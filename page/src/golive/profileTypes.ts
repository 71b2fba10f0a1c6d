// What the go-live flow reads of a stream profile and of the Twitch settings.
export interface StreamProfile {
  id: string;
  title: string;
  thumbnailUrl: string;
  scheduledStartTime: string;
  streamUrl: string;
  streamKey: string;
  rtmpServer: string;
  isFixedKey: boolean;
  channelUrl: string;
}

export interface TwitchSettings {
  channelName: string;
  streamKey: string;
  customRtmpServer: string;
}
