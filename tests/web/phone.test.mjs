// The game in Debian's chromium posed as a phone (390 x 844 CSS pixels at 3 device pixels each,
// touch), driven by puppeteer-core with real touch events: the first frame, sound waiting for the
// first touch, level 1 solved by finger drags, the completion dialog, the back button's quit warning,
// and the progress kept across a restart of the browser on the same profile; and a phone whose
// language is Arabic, whose screen reads from the right in text the browser shaped.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {PHONE, site, makeProfile, launch, open, load, probe, until, solveByTouch, shot} from './browser.mjs';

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

// The light pixels of a page rectangle of the game's canvas, column by column: for each CSS pixel
// column of the rectangle, whether any of its device pixels is text-bright.
const inkColumns = (page, box) => page.evaluate(([x, y, w, h]) => {
  const canvas = document.getElementById('canvas');
  const ratio = canvas.width / canvas.getBoundingClientRect().width;
  const copy = document.createElement('canvas');
  copy.width = Math.round(w * ratio);
  copy.height = Math.round(h * ratio);
  const ctx = copy.getContext('2d');
  ctx.drawImage(canvas, x * ratio, y * ratio, copy.width, copy.height, 0, 0, copy.width, copy.height);
  const data = ctx.getImageData(0, 0, copy.width, copy.height).data;
  const columns = [];
  for (let cx = 0; cx < copy.width; ++cx) {
    let lit = false;
    for (let cy = 0; cy < copy.height && !lit; ++cy) {
      const i = (cy * copy.width + cx) * 4;
      lit = data[i] + data[i + 1] + data[i + 2] > 3 * 150;
    }
    columns.push(lit);
  }
  return {columns, ratio};
}, box);

test('an Arabic phone reads the play screen from the right, in text the browser shaped', async () => {
  const own = makeProfile();
  const browser = await launch(own);
  try {
    // The phone's languages, as its browser reports them to the page.
    const page = await open(browser, address, (p) => p.evaluateOnNewDocument((l) => {
      Object.defineProperty(navigator, 'languages', {get: () => l});
      Object.defineProperty(navigator, 'language', {get: () => l[0]});
    }, ['ar-EG', 'en']));
    const state = await until('the level', async () => { const p = await probe(page); return p.titleBox && p; });
    assert.equal(state.language, 'ar');
    await shot(page, 'play_ar.png');
    // The pause button stands at the left and the worlds button at the right.
    assert.ok(state.pauseButton[0] < PHONE.width / 2, `pause at ${state.pauseButton}`);
    assert.ok(state.worldsButton[0] > PHONE.width / 2, `worlds at ${state.worldsButton}`);

    // The level's name ("مبتدئ - 1") keeps to the right end of its box, and its letters join: the
    // four that connect make one stroke, so the ink falls into far fewer runs than its nine
    // characters (drawn one by one, each letter would stand apart).
    const [x, y, w, h] = state.titleBox;
    const {columns, ratio} = await inkColumns(page, [x, y, w, h]);
    const lit = columns.map((on, i) => (on ? i : -1)).filter((i) => i >= 0);
    assert.ok(lit.length > 0, 'the level name is drawn');
    const right = columns.length - 1 - lit[lit.length - 1], left = lit[0];
    assert.ok(right < 4 * ratio, `the name ends ${right} device pixels from the right edge`);
    assert.ok(left > columns.length / 3, `the name starts ${left} device pixels from the left edge`);
    let runs = 0;
    for (let i = 0; i < columns.length; ++i) if (columns[i] && (i === 0 || !columns[i - 1])) ++runs;
    assert.ok(runs >= 3 && runs <= 5, `the name's ink falls into ${runs} runs`);
  } finally {
    await browser.close();
    fs.rmSync(own, {recursive: true, force: true});
  }
});
