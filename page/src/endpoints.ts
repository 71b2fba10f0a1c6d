// Outside addresses the page opens in the user's browser.
export const MUSIC_SITE_URL = "https://soundcrate.pelmo.app/";
export const TWITCH_DASHBOARD_URL = "https://dashboard.twitch.tv/";
export const YOUTUBE_WEB_HOST = "www.youtube.com";
export const YOUTUBE_RTMP_INGEST_URL = "rtmp://a.rtmp.youtube.com/live2";
export const TWITCH_WEB_HOST = "twitch.tv";
export const TWITCH_RTMP_INGEST_URL = "rtmp://live.twitch.tv/app/";
export const YOUTUBE_DOMAIN = "youtube.com";
export const YOUTUBE_SHORT_HOST = "youtu.be";
