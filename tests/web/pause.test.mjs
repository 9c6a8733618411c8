// A page in the background is a paused game, as a phone's app sent to the background is: hidden, it
// saves (the store and the analytics log reach IndexedDB), goes silent and runs no frame; shown
// again, it sounds and plays on.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, open, probe, until, setShown} from './browser.mjs';

const shared = sharedBrowser();

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// Whether each of the data folder's files has the same bytes on IndexedDB as in the page's memory.
// The folder's copy is the database named after the folder, one record per file, as the game keeps it.
const keptOnIndexedDB = (page, names) => page.evaluate((files) => new Promise((resolve, reject) => {
  const request = indexedDB.open('/data');
  request.onerror = () => reject(request.error);
  request.onsuccess = () => {
    const db = request.result;
    try {
      const records = db.transaction('FILE_DATA').objectStore('FILE_DATA');
      const answers = files.map((name) => new Promise((done, fail) => {
        const get = records.get('/data/' + name);
        get.onerror = () => fail(get.error);
        get.onsuccess = () => {
          const kept = get.result?.contents;
          const now = Module.FS.readFile('/data/' + name);
          done(!!kept && kept.length === now.length && kept.every((b, i) => b === now[i]));
        };
      }));
      Promise.all(answers).then((same) => resolve(same.every(Boolean)), reject).finally(() => db.close());
    } catch (error) {
      db.close();
      reject(error);
    }
  };
}), names);

test('a hidden page saves, goes silent and sleeps; shown again it sounds and plays on', async () => {
  const page = await open(shared.browser, shared.site.address);
  // The first touch lets sound start.
  await page.heard('hexfill: audio suspended');
  await page.touchscreen.tap(195, 20);
  await page.heard('hexfill: audio running');

  page.said.length = 0;
  await setShown(page, false);
  await page.heard('On Application Pause');  // the game's own pause handlers ran
  await page.heard('hexfill: audio suspended');
  const files = (await probe(page)).store.files.filter((f) => ['hexfill.db', 'events.jsonl'].includes(f));
  assert.deepEqual(files.sort(), ['events.jsonl', 'hexfill.db'], 'the store and the analytics log are there');
  await until('the saves to reach IndexedDB', () => keptOnIndexedDB(page, files), 5000);
  // The back button while hidden (a phone's browser may pass it on) wakes no frame: the key waits.
  const asleep = await probe(page);
  await page.evaluate(() => Module._hexfill_web_back());
  await pause(1000);
  const later = await probe(page);
  assert.equal(later.frames, asleep.frames, 'no frame runs while the page is hidden');
  assert.equal(later.quitWarning, false);

  page.said.length = 0;
  await setShown(page, true);
  await page.heard('hexfill: audio running');
  // Shown again, the game plays on from where it was: the waiting key opens the quit warning.
  await until('the quit warning', async () => (await probe(page)).quitWarning);
  assert.ok((await probe(page)).frames > later.frames);
});
