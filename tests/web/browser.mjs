// What the browser tests share: the built page served on 127.0.0.1, Debian's chromium started by
// puppeteer-core on a profile of the test's own, posed as a phone (390 x 844 CSS pixels at 3 device
// pixels each, touch), a page opened until the game's first frame, the game's probe, screenshots,
// hiding the page, and the finger drags that bring every piece of a level home.
import assert from 'node:assert/strict';
import {before, after} from 'node:test';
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

export function assertBuilt() {
  assert.ok(fs.existsSync(path.join(PAGE, 'hexfill.wasm')), `no built page in ${PAGE} (scripts/web builds it)`);
}

// The page's folder served on a port (0: a free one), with the paths it was asked for; stop() also cuts the connections a browser keeps open,
// so the address answers nothing afterwards.
export async function servePage(folder = PAGE, port = 0) {
  const server = await serve(folder, port);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const requests = [];  // the paths asked for, in order
  server.on('request', (request) => requests.push(new URL(request.url, address).pathname));
  return {
    server, address, requests,
    stop: () => new Promise((resolve) => {
      server.close(() => resolve());
      server.closeAllConnections();
    }),
  };
}

export function makeProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'hexfill-chromium-'));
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

// The built page served and a fresh profile folder, for tests that start and end browsers
// themselves; close() ends both.
export async function site() {
  assertBuilt();
  const served = await servePage();
  const profile = makeProfile();
  return {
    address: served.address,
    profile,
    async close() {
      await served.stop();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// A browser on a fresh profile for `run(browser)`, closed and its profile removed afterwards.
export async function withBrowser(run) {
  const profile = makeProfile();
  const browser = await launch(profile);
  try {
    return await run(browser);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// The built page served and one browser on a fresh profile, for every test of the calling file
// (filled in by its before hook).
export function sharedBrowser() {
  const shared = {};
  before(async () => {
    assertBuilt();
    shared.site = await servePage();
    shared.profile = makeProfile();
    shared.browser = await launch(shared.profile);
  });
  after(async () => {
    await shared.browser?.close();
    await shared.site?.stop();
    if (shared.profile) fs.rmSync(shared.profile, {recursive: true, force: true});
  });
  return shared;
}

// A new tab posed as the phone, following what the game says on the console (page.heard waits for
// a line), so that nothing needs to run in the page before the first touch (script run by the test
// would count as a user gesture and let sound start by itself). `prepare(page)` runs before the
// page is loaded.
export async function newPhonePage(browser, prepare) {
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
  if (prepare) await prepare(page);
  return page;
}

// Loads (or reloads) the page and resolves when the game's first frame is on the canvas.
export async function load(page, address) {
  page.said.length = 0;  // what an earlier load said
  await (address ? page.goto(address) : page.reload());
  await page.heard('hexfill: first frame', 60000);
  return page;
}

export async function open(browser, address, prepare) {
  return load(await newPhonePage(browser, prepare), address);
}

// A phone page not loaded yet.
export const newPage = (browser) => newPhonePage(browser);

export const probe = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._hexfill_web_play_probe())));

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

// Every piece goes home by a finger drag: down on it, a few moves, up where the game's lift puts
// its anchor on its home cell (by the level's layout strings).
export async function solveByTouch(page) {
  const start = await probe(page);
  assert.ok(start.pieces.length > 0, 'the tray holds pieces');
  for (let moved = 0; ; ++moved) {
    const now = await probe(page);
    if (now.pieces.length === 0) break;
    assert.ok(moved < start.pieces.length, 'every piece is placed once');
    const [x, y] = now.pieces[0];
    await page.touchscreen.touchStart(x, y);
    await frames(page, 12);
    const lifted = await until('the piece to lift', async () => (await probe(page)).dragTo);
    for (let i = 1; i <= 8; ++i) {
      await page.touchscreen.touchMove(x + (lifted[0] - x) * i / 8, y + (lifted[1] - y) * i / 8);
      await frames(page, 1);
    }
    await page.touchscreen.touchEnd();
    await frames(page, 40);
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
