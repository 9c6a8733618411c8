// The one drag both builds are given: a finger down on a tray piece, held for the lift, then moved
// in a straight line to the middle of the board, 60 steps a second for two seconds, and up. The
// browser gets it as touch events from DevTools, the desktop game as a replay file, on the same
// timeline.
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export const HOLD_SECONDS = 0.2;
export const MOVES = 120;
export const STEP_SECONDS = 1 / 60;

// Events in CSS pixels of the phone's page, t in seconds from the finger going down.
export function dragEvents(from, to) {
  const events = [{t: 0, type: 'down', x: from[0], y: from[1]}];
  for (let i = 1; i <= MOVES; ++i) {
    events.push({t: HOLD_SECONDS + (i - 1) * STEP_SECONDS, type: 'move',
                 x: from[0] + (to[0] - from[0]) * i / MOVES, y: from[1] + (to[1] - from[1]) * i / MOVES});
  }
  events.push({t: HOLD_SECONDS + MOVES * STEP_SECONDS, type: 'up', x: to[0], y: to[1]});
  return events;
}

// Plays the events on a page's touchscreen, each at its time from now. A finger does not wait for
// the page to draw: a move is sent at its time whether or not the page has answered the last one
// (DevTools answers a touch once the page has handled it, which can take a frame or more), and the
// page may fold several into one frame, as it does with a real finger.
export async function playOnPage(page, events) {
  const start = performance.now();
  const sent = [];
  for (const e of events) {
    await sleep(Math.max(0, start + e.t * 1000 - performance.now()));
    if (e.type === 'down') {
      await page.touchscreen.touchStart(e.x, e.y);
    } else if (e.type === 'move') {
      sent.push(page.touchscreen.touchMove(e.x, e.y));
    } else {
      await Promise.all(sent);
      await page.touchscreen.touchEnd();
    }
  }
}

// The same events as replay lines for the desktop game: t from its first frame (the drag starting
// `at` seconds in), x and y in the replay's 540 x 960 space, which the game scales to its window of
// `window` pixels; a CSS pixel of the page is `ratio` device pixels.
export function replayLines(events, at, window, ratio) {
  return events.map((e) => JSON.stringify({
    t: Number((at + e.t).toFixed(4)), type: e.type,
    x: Number((e.x * ratio * 540 / window[0]).toFixed(2)), y: Number((e.y * ratio * 960 / window[1]).toFixed(2)),
  })).join('\n') + '\n';
}
