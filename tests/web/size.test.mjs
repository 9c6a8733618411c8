// What a phone downloads: everything of a first visit but the music fits 1.5 MB gzip, the music
// (Ogg Vorbis, which gzip does not shrink) 1 MB, and the music is asked for only once the game's
// first frame is drawn, is decoded by the browser and plays; the fonts, cut to the game's
// characters, still draw every text of every term table. Sizes are read from the built files the
// service worker lists (files.json), each gzipped at level 9 as a static host would.
import {test, before} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {PAGE, assertBuilt, servePage, withBrowser, newPhonePage, load, until} from './browser.mjs';

const FIRST_VISIT_LIMIT = 1.5e6;  // gzip bytes, without the music
const MUSIC_LIMIT = 1e6;

before(() => assertBuilt());

test('a first visit fits 1.5 MB gzip without the music, and the music 1 MB', () => {
  const build = JSON.parse(fs.readFileSync(path.join(PAGE, 'files.json'), 'utf8'));
  const listed = new Set(build.files.map((f) => f.name));
  // Everything the page can load is listed (and so kept offline and counted here).
  for (const name of fs.readdirSync(PAGE))
    if (/\.(html|js|wasm|data|webmanifest|png|ogg)$/.test(name) && name !== 'sw.js')
      assert.ok(listed.has(name), `${name} is in the build's list`);
  const gzipped = (name) => zlib.gzipSync(fs.readFileSync(path.join(PAGE, name)), {level: 9}).length;
  const music = build.files.filter((f) => f.name.endsWith('.ogg'));
  assert.equal(music.length, 1, 'the music is its own file');
  const rest = ['sw.js', ...build.files.filter((f) => !f.name.endsWith('.ogg')).map((f) => f.name)];
  const sizes = Object.fromEntries(rest.map((name) => [name, gzipped(name)]));
  const total = Object.values(sizes).reduce((a, b) => a + b, 0);
  assert.ok(total <= FIRST_VISIT_LIMIT, `a first visit is ${total} bytes gzip: ${JSON.stringify(sizes)}`);
  assert.ok(music[0].bytes <= MUSIC_LIMIT, `the music is ${music[0].bytes} bytes`);
  // The music is not in the packed data as well (its WAV alone is 15 MB).
  assert.ok(build.files.find((f) => f.name === 'hexfill.data').bytes < 4e6);
});

// The characters each packed font can draw, read by Debian's fontTools (which the build cuts them
// with).
function charactersOf(fontFile) {
  const script = 'import sys\nfrom fontTools.ttLib import TTFont\nprint(" ".join(str(c) for c in TTFont(sys.argv[1]).getBestCmap()))';
  return new Set(execFileSync('/usr/bin/python3', ['-c', script, fontFile], {encoding: 'utf8'}).trim().split(' ').map(Number));
}

function stringsOf(value) {
  if (typeof value === 'string') return [value];
  if (value && typeof value === 'object') return Object.values(value).flatMap(stringsOf);
  return [];
}

test('the fonts cut to the game\'s characters still draw every text of every language', () => {
  const fontDir = path.join(PAGE, 'fonts');
  const fonts = fs.readdirSync(fontDir).map((name) => ({name, has: charactersOf(path.join(fontDir, name))}));
  assert.ok(fonts.length >= 2, 'the regular and the bold face are packed');
  const assets = new URL('../../assets/', import.meta.url).pathname;
  const tables = fs.readdirSync(path.join(assets, 'i18n')).map((name) => path.join(assets, 'i18n', name));
  for (const file of [...tables, path.join(assets, 'catalogue.json')]) {
    const text = stringsOf(JSON.parse(fs.readFileSync(file, 'utf8'))).join('');
    for (const c of new Set(text)) {
      if (/\s/.test(c)) continue;
      // A language may come with a font of its own: one of them is enough.
      assert.ok(fonts.some((font) => font.has.has(c.codePointAt(0))),
                `no packed font has ${JSON.stringify(c)} of ${path.basename(file)}`);
    }
  }
  // And the glyphs the code draws itself (arrows, the replay ring, the badges' tick and star),
  // written in the sources as universal character names.
  const drawn = new Set();
  const walk = (folder) => {
    for (const entry of fs.readdirSync(folder, {withFileTypes: true})) {
      const file = path.join(folder, entry.name);
      if (entry.isDirectory()) walk(file);
      else if (/\.(cpp|h)$/.test(entry.name))
        for (const m of fs.readFileSync(file, 'utf8').matchAll(/\\u([0-9a-fA-F]{4})/g)) drawn.add(parseInt(m[1], 16));
    }
  };
  walk(new URL('../../src/', import.meta.url).pathname);
  assert.ok(drawn.has(0x21bb), 'the replay ring is found in the sources');
  for (const code of drawn) {
    assert.ok(fonts.some((font) => font.has.has(code)), `no packed font has U+${code.toString(16)} the code draws`);
  }
});

test('the music is fetched after the first frame and decoded by the browser', async () => {
  const site = await servePage();
  try {
    await withBrowser(async (browser) => {
      const order = [];
      let heldMusic = null;
      const page = await newPhonePage(browser, async (p) => {
        // The track is held back until the game has asked to play it, so the voice asked for
        // before its clip has arrived is seen to start when it does.
        await p.setRequestInterception(true);
        p.on('request', (r) => {
          order.push(`request ${new URL(r.url()).pathname}`);
          if (r.url().endsWith('/music_main.ogg')) heldMusic = r;
          else r.continue();
        });
        p.on('console', (m) => order.push(m.text()));
      });
      await load(page, site.address);
      const voices = () => page.evaluate(() => Object.values(hexfillAudio.voices)
        .map((v) => v.source && {loop: v.source.loop, length: v.source.buffer.duration}));
      // The music starts once the first touch lets the browser's audio start.
      await page.touchscreen.tap(195, 20);
      await page.heard('hexfill: audio running');
      await until('the music to be asked for', async () => heldMusic && (await voices()).includes(null));
      heldMusic.continue();
      await page.heard('hexfill: sound music_main.ogg ready');
      const firstFrame = order.indexOf('hexfill: first frame');
      const music = order.indexOf('request /music_main.ogg');
      assert.ok(firstFrame >= 0 && music > firstFrame, `the music after the first frame:\n${order.join('\n')}`);
      const track = await until('the music to play', async () => {
        const playing = (await voices()).filter((v) => v?.loop);
        return playing.length && playing.map((v) => v.length);
      });
      assert.equal(track.length, 1, 'one looping voice');
      assert.ok(track[0] > 60, `the music's voice plays the whole track (${track[0]} s)`);
    });
  } finally {
    await site.stop();
  }
});
