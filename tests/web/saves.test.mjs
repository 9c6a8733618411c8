// Saves outlive the browser: a phone's browser may be closed at any moment of play, or killed. Each
// round plays (every landing of a piece on the board writes the level's move count to the store),
// ends the browser in the middle of it, starts it again on the same profile and reads the count
// back. A write followed 100 ms later by a normal close must be there; after a kill, at most the
// writes of the last second may be missing; and the store is never left damaged (a damaged file
// would be moved aside and the count start again from nothing).
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {site, launch, open, probe, until} from './browser.mjs';

const ROUNDS = 20;
let served;

before(async () => {
  served = await site();
});

after(() => served?.close());

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// Plays until the browser goes: lifts a piece (from the board when one is there, else from the
// tray) and puts it down on its home cell, again and again. Calls written(moves, at) whenever the
// store is seen holding a higher move count; `at` is a moment after that write returned.
async function play(page, written) {
  let seen = (await probe(page)).moves;
  for (;;) {
    const now = await probe(page);
    const [x, y] = now.onBoard[0] ?? now.pieces[0];
    await page.touchscreen.touchStart(x, y);
    const to = await until('the piece to lift', async () => (await probe(page)).dragTo, 10000);
    for (let i = 1; i <= 3; ++i) await page.touchscreen.touchMove(x + (to[0] - x) * i / 3, y + (to[1] - y) * i / 3);
    await page.touchscreen.touchEnd();
    const moves = await until('the landing to be written', async () => {
      const m = (await probe(page)).moves;
      return m > seen ? m : 0;
    }, 10000);
    seen = moves;
    written(moves, Date.now());
  }
}

// The processes of this browser (the main one and its helpers: they all name the profile folder).
function processesOf(profile) {
  const pids = [];
  for (const pid of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      if (fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(profile)) pids.push(pid);
    } catch {
      // gone meanwhile
    }
  }
  return pids;
}

// One round: opens the game, checks what the last round left, plays, and ends the browser at a
// moment `endAt` chooses from the writes seen so far. Returns the lowest and highest count the next
// start may find.
async function round(profile, address, expected, endAt, howToEnd) {
  const browser = await launch(profile);
  let ending = null;
  try {
    const page = await open(browser, address);
    const start = await until('the level to open', async () => {
      const p = await probe(page);
      return p.title === 'Beginner - 1' && p.pieces.length > 0 ? p : null;
    });
    assert.ok(start.store?.saving, 'the store saves to its folder');
    assert.deepEqual(start.store.files.filter((f) => f.includes('.bad-')), [], 'no damaged store was moved aside');
    if (expected) {
      assert.ok(start.moves >= expected.low && start.moves <= expected.high,
        `${start.moves} moves read back; the last round wrote ${expected.low} before its end and at most ${expected.high}`);
    }
    const writes = [{moves: start.moves, at: Date.now()}];
    let high = start.moves;
    const ended = new Promise((resolve, reject) => {
      play(page, (moves, at) => {
        writes.push({moves, at});
        high = moves;
        const when = endAt(writes);
        if (when !== undefined && !ending) ending = pause(Math.max(0, when - Date.now())).then(async () => {
          const moment = Date.now();
          await howToEnd(browser, page);
          resolve(moment);
        }).catch(reject);
      }).catch((error) => {
        // Once the end has begun, the browser goes away under the play's feet, as meant.
        if (!ending) reject(error);
      });
    });
    const moment = await ended;
    // A landing may have been written but not yet seen when the browser went.
    return {moment, writes, high: high + 1};
  } finally {
    if (!ending) await browser.close();
    await until('the browser to be gone', async () => processesOf(profile).length === 0, 20000);
  }
}

async function rounds(endAt, howToEnd, margin) {
  const browserProfile = fs.mkdtempSync(served.profile + '-');
  try {
    let expected = null;
    for (let i = 0; i < ROUNDS + 1; ++i) {
      if (i === ROUNDS) {
        // The last round only has to read back what the one before left; it closes at its first landing.
        await round(browserProfile, served.address, expected, () => Date.now(), (b) => b.close());
        break;
      }
      const {moment, writes, high} = await round(browserProfile, served.address, expected, endAt, howToEnd);
      const kept = writes.filter((w) => w.at <= moment - margin);
      expected = {low: kept.length ? kept[kept.length - 1].moves : writes[0].moves, high};
    }
  } finally {
    fs.rmSync(browserProfile, {recursive: true, force: true});
  }
}

const random = (low, high) => low + Math.random() * (high - low);

test('a write followed 100 ms later by a normal close of the browser or the tab is there after a restart', async () => {
  // Each round closes 100 ms after its first, second or third landing was seen written, while the
  // next drag is on its way: the browser in one round, the game's tab (then the browser) in the next.
  let closes = 0;
  await rounds((writes) => {
    if (!writes.target) writes.target = 1 + Math.floor(random(0, 3));
    return writes.length - 1 === writes.target ? writes[writes.length - 1].at + 100 : undefined;
  }, async (browser, page) => {
    if (closes++ % 2) await page.close();
    await browser.close();
  }, 100);
});

test('a killed browser loses at most the writes of its last second, and never the store', async () => {
  // Each round is killed at a random moment from just after its first landing to 2.5 s later.
  await rounds((writes) => (writes.length === 2 ? writes[1].at + random(0, 2500) : undefined), async (browser) => {
    const main = browser.process();
    const gone = new Promise((r) => main.once('exit', r));
    main.kill('SIGKILL');
    await gone;
  }, 1000);
});
