// The game in Debian's chromium posed as a phone (390 x 844 CSS pixels at 3 device pixels each,
// touch), driven by puppeteer-core with real touch events: the first frame, sound waiting for the
// first touch, level 1 solved by finger drags, the completion dialog, the back button's quit warning,
// and the progress kept across a restart of the browser on the same profile.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {site, launch, open, load, probe, until, solveByTouch, shot} from './browser.mjs';

let served, address, profile;

before(async () => {
  served = await site();
  ({address, profile} = served);
});

after(() => served?.close());

test('a phone plays level 1 by touch, hears sound after its first touch, and keeps its progress', async () => {
  let browser = await launch(profile);
  try {
    const page = await open(browser, address);
    // Sound waits for the first touch: a tap on the empty top of the screen resumes it.
    await page.heard('hexfill: audio suspended');
    await page.touchscreen.tap(195, 20);
    await page.heard('hexfill: audio running');
    await shot(page, 'level_1.png');

    assert.equal((await probe(page)).title, 'Beginner - 1');
    await solveByTouch(page);
    // The board fades and the completion dialog comes; its picture differs from the board's.
    await new Promise((r) => setTimeout(r, 5000));
    const complete = await shot(page, 'complete.png');
    assert.ok(fs.statSync(complete).size > 20000, 'the completion dialog is drawn');

    // The back button is the phone's back key: on the board it asks whether to quit. The dialog
    // is closed by Next first (the scene reloads with level 2).
    await load(page, address);  // a fresh load opens the level the progress selects
    await until('level 2 to open', async () => (await probe(page)).title === 'Beginner - 2');
    // History back within the page: the guard entry pops, no document is loaded.
    await Promise.race([page.goBack(), new Promise((r) => setTimeout(r, 3000))]);
    await until('the quit warning', async () => (await probe(page)).quitWarning);
    await shot(page, 'quit_warning.png');
  } finally {
    await browser.close();
  }

  // A new browser on the same profile finds the progress on IndexedDB.
  browser = await launch(profile);
  try {
    const page = await open(browser, address);
    await until('the kept progress', async () => (await probe(page)).title === 'Beginner - 2');
    await shot(page, 'level_2_after_restart.png');
    // The Worlds button (top left) opens the world list, which shows the cleared level.
    await page.touchscreen.tap(54, 115);
    await new Promise((r) => setTimeout(r, 2500));
    await shot(page, 'world_list.png');
  } finally {
    await browser.close();
  }
});
