// The game as an app a phone can install: chromium finds nothing missing in its manifest (name,
// icons, portrait, standalone, theme colour), and the icons are the game's own drawing at the sizes
// the manifest gives.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {PAGE, open, sharedBrowser} from './browser.mjs';

const shared = sharedBrowser();

test('chromium reports the page installable from its manifest', async () => {
  const page = await open(shared.browser, shared.site.address);
  const cdp = await page.createCDPSession();
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const fields = JSON.parse(manifest.data);
  assert.equal(fields.name, 'hexfill');
  assert.equal(fields.display, 'standalone');
  assert.equal(fields.orientation, 'portrait');
  assert.match(fields.theme_color, /^#[0-9a-f]{6}$/);
  assert.deepEqual(fields.icons.map((i) => i.sizes).sort(), ['192x192', '512x512', '512x512']);
  await page.close();  // one tab of the game at a time: a second is refused
});

test('the icons are square pictures of the stated sizes, drawn edge to edge', async () => {
  const page = await open(shared.browser, shared.site.address);
  for (const size of [192, 512]) {
    const file = fs.readFileSync(path.join(PAGE, `icon-${size}.png`));
    // PNG's header: width and height, big-endian, right after the IHDR tag.
    assert.equal(file.toString('latin1', 12, 16), 'IHDR');
    assert.deepEqual([file.readUInt32BE(16), file.readUInt32BE(20)], [size, size]);
    // Decoded by the browser: the corners carry the game's background, opaque (a phone may cut
    // them to its own shape), and the middle is covered by a piece of another colour.
    const pixels = await page.evaluate(async (name, n) => {
      const picture = await createImageBitmap(await (await fetch(name)).blob());
      const canvas = new OffscreenCanvas(n, n);
      const context = canvas.getContext('2d');
      context.drawImage(picture, 0, 0);
      const at = (x, y) => Array.from(context.getImageData(x, y, 1, 1).data);
      return {corner: at(1, 1), farCorner: at(n - 2, n - 2), middle: at(n / 2, n / 2), width: picture.width};
    }, `icon-${size}.png`, size);
    assert.equal(pixels.width, size);
    assert.deepEqual(pixels.corner, [0x18, 0x22, 0x3a, 255]);
    assert.deepEqual(pixels.farCorner, pixels.corner);
    assert.notDeepEqual(pixels.middle.slice(0, 3), pixels.corner.slice(0, 3));
    assert.equal(pixels.middle[3], 255);
  }
  await page.close();
});
