// While no tab that shows the music's levels is on screen, the meter
// reports serve only the player's clock, the resume points and the end of a
// track: four a second are enough, and each delivery wakes the web view.
export const UNSEEN_METER_PERIOD_MS = 250;
