// What every browser test shares: the built page served on 127.0.0.1, Debian's chromium started by
// puppeteer-core on a profile of the test's own, posed as a phone (390 x 844 CSS pixels at 3 device
// pixels each, touch), the page opened up to the game's first frame, and the play probe's answers.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';
import {serve} from '../../web/serve.mjs';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
export const puppeteer = require('puppeteer-core');

export const PAGE = process.env.HEXFILL_WEB_PAGE || 'build/web/apps/hexfill-web';
export const SHOTS = process.env.HEXFILL_WEB_SHOTS || '';  // where to keep the screenshots, when set
export const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

// Serves the built page and makes a fresh profile folder; close() ends both.
export async function site() {
  assert.ok(fs.existsSync(path.join(PAGE, 'hexfill.wasm')), `no built page in ${PAGE} (scripts/web builds it)`);
  const server = await serve(PAGE, 0);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hexfill-chromium-'));
  return {
    address: `http://127.0.0.1:${server.address().port}/`,
    profile,
    close() {
      server.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

export function launch(profile) {
  const args = [
    '--headless', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', `--user-data-dir=${profile}`,
  ];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  // The tests end the browser themselves (some by a kill), so puppeteer must not do it on a signal.
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium', args, defaultViewport: PHONE,
    handleSIGINT: false, handleSIGTERM: false, handleSIGHUP: false,
  });
}

// A new page that keeps what its console says: page.heard(text) resolves once a line holding text
// was said (before or after the call), so a test can follow the game without running script in the
// page (script run by the test would count as a user gesture and let sound start by itself).
export async function newPage(browser) {
  const page = await browser.newPage();
  const said = [];
  const waiters = [];
  page.on('console', (message) => {
    const text = message.text();
    said.push(text);
    for (const w of waiters.slice()) if (w.match(text)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(); }
  });
  page.on('pageerror', (error) => said.push('page error: ' + error.message));
  page.heard = (wanted, ms = 30000) => said.some((t) => t.includes(wanted)) ? Promise.resolve() :
    new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`no "${wanted}" within ${ms} ms; the page said:\n${said.join('\n')}`)), ms);
      waiters.push({match: (t) => t.includes(wanted), resolve: () => { clearTimeout(timer); resolve(); }});
    });
  page.said = said;
  await page.emulate({viewport: PHONE, userAgent: await browser.userAgent()});
  return page;
}

// Opens the game and resolves when its first frame is on the canvas.
export async function open(browser, address) {
  const page = await newPage(browser);
  await page.goto(address);
  await page.heard('hexfill: first frame', 60000);
  return page;
}

export const probe = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._hexfill_web_play_probe())));

// Resolves after n of the page's animation frames (which run only while the page is shown).
export const frames = (page, n) => page.evaluate((count) => new Promise((resolve) => {
  const step = () => (count-- <= 0 ? resolve() : requestAnimationFrame(step));
  step();
}), n);

export async function until(what, check, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`waited ${ms} ms for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

export async function shot(page, name) {
  const file = path.join(SHOTS || os.tmpdir(), name);
  if (SHOTS) fs.mkdirSync(SHOTS, {recursive: true});
  await page.screenshot({path: file});
  return file;
}

// Minimises or restores the page's window: the page becomes hidden or visible to its script, as a
// phone's browser does when the player leaves it for another app and comes back.
export async function setShown(page, shown) {
  const session = await page.createCDPSession();
  const {windowId} = await session.send('Browser.getWindowForTarget');
  await session.send('Browser.setWindowBounds', {windowId, bounds: {windowState: shown ? 'normal' : 'minimized'}});
  await session.detach();
}
