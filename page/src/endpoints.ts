// Outside addresses the page opens in the user's browser.
export const MUSIC_SITE_URL = "https://soundcrate.pelmo.app/";
export const TWITCH_DASHBOARD_URL = "https://dashboard.twitch.tv/";
