// While no tab that shows the music's levels is on screen, the meter
// reports serve only the player's clock, the resume points and the end of a
// track: one delivery a second is enough, and each delivery wakes the web
// view. The clock runs on between deliveries, a resume point counts its time
// from its report, and the report of a track's end comes at once.
export const UNSEEN_METER_PERIOD_MS = 1000;
