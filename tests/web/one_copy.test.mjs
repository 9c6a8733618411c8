// One copy of the game per browser profile and origin: a second tab is refused with a message before
// it reads or writes the saved data, as long as the first one lives, and the tab that dies (closed or
// crashed) leaves the game to the next one.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, newPage, open, probe} from './browser.mjs';

const shared = sharedBrowser();

// A second tab of the game: refused, with the message on the page, and nothing of the store opened.
async function refusedTab() {
  const page = await newPage(shared.browser);
  await page.goto(shared.site.address);
  await page.heard('hexfill: refused, the game is open in another tab');
  const seen = await page.evaluate(() => ({
    message: document.getElementById('status')?.textContent,
    storeOpened: Module.FS.analyzePath('/data/hexfill.db').exists,
    started: 'hexfillFirstFrame' in Module,
  }));
  assert.match(seen.message, /already open in another tab/);
  assert.equal(seen.storeOpened, false, 'the refused tab never opened the store');
  assert.equal(seen.started, false, 'the refused tab never started the game');
  return page;
}

test('a second tab is refused while the first plays; closing or crashing the first frees the game', async () => {
  const first = await open(shared.browser, shared.site.address);
  assert.equal((await probe(first)).title, 'Beginner - 1');
  const second = await refusedTab();
  assert.ok(!second.said.some((t) => t.includes('hexfill: first frame')));
  // The first tab goes on playing as if nothing happened.
  assert.equal((await probe(first)).store.saving, true);

  // Closed: the refused tab, reloaded, gets the game.
  await first.close();
  await second.goto(shared.site.address);
  await second.heard('hexfill: first frame', 60000);
  assert.equal((await probe(second)).store.saving, true);

  // A tab that crashes holds nothing either: its renderer's end frees the lock.
  const third = await refusedTab();
  const session = await second.createCDPSession();
  const crashed = new Promise((resolve) => second.once('error', resolve));
  session.send('Page.crash').catch(() => {});  // never answered: the renderer is gone
  await crashed;
  await third.goto(shared.site.address);
  await third.heard('hexfill: first frame', 60000);
  assert.equal((await probe(third)).title, 'Beginner - 1');
});
