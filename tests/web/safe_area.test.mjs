// The phone's safe area reaches the game through the page's CSS: chromium is given safe-area insets
// (the DevTools protocol's Emulation.setSafeAreaInsetsOverride, which sets what the CSS
// env(safe-area-inset-*) values answer, as a notch and a home indicator do on a phone), the page's
// viewport-fit=cover lets them through, and the engine's Screen.safeArea, which the screen-fitting
// rules read, is the screen less those insets in device pixels.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {PHONE, open, probe, until, sharedBrowser} from './browser.mjs';

const shared = sharedBrowser();

const CASES = [
  {name: 'no insets: the whole screen', insets: {}, safe: [0, 0, 1170, 2532]},
  // An iPhone-like notch and home indicator (CSS pixels), at 3 device pixels each.
  {name: 'a notch and a home indicator', insets: {top: 47, bottom: 34}, safe: [0, 102, 1170, 2532 - 141 - 102]},
  {name: 'a phone on its side, with a cut-out on the left', insets: {left: 44, right: 12}, safe: [132, 0, 1170 - 132 - 36, 2532]},
];

for (const c of CASES) {
  test(`the engine's safe area with ${c.name}`, async () => {
    const page = await open(shared.browser, shared.site.address, async (p) => {
      const cdp = await p.createCDPSession();
      await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: c.insets});
    });
    const seen = await until('the screen at the phone\'s size', async () => {
      const now = await probe(page);
      return now.screen[0] === PHONE.width * 3 && now;
    });
    assert.deepEqual(seen.screen, [1170, 2532]);
    assert.deepEqual(seen.safeArea, c.safe);
    await page.close();
  });
}
