// The game kept for a phone without a network: the first visit leaves the service worker with the
// build's files in its cache; with the server stopped, a reload plays on, cross-origin isolated,
// with the progress there. A new build on the server is taken up whole the next time the game is
// opened, never half-way, and a build whose files on the server do not match its list (an upload
// half done) is never taken up at all.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {PAGE, assertBuilt, servePage, makeProfile, launch, open, load, probe, until, solveByTouch} from './browser.mjs';

let folder, profile;

before(() => {
  assertBuilt();
  // A copy of the build, so that the test can put "new builds" on the server.
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'hexfill-offline-page-'));
  fs.cpSync(PAGE, folder, {recursive: true, filter: (f) => !f.includes('CMakeFiles')});
  profile = makeProfile();
});

after(() => {
  for (const dir of [folder, profile]) if (dir) fs.rmSync(dir, {recursive: true, force: true});
});

const buildOf = () => JSON.parse(fs.readFileSync(path.join(folder, 'files.json'), 'utf8'));

// A new build: the same game with a mark in its page and in its script, listed afresh.
function putBuild(mark) {
  fs.appendFileSync(path.join(folder, 'index.html'), `<!-- ${mark} -->\n`);
  fs.appendFileSync(path.join(folder, 'hexfill.js'), `\n// ${mark}\n`);
  execFileSync(process.execPath, [new URL('../../web/offline.mjs', import.meta.url).pathname, folder]);
}

// Which build's page the tab got and which build's script it is served now (by its worker, when
// one serves it), the caches it sees, and whether it is served by a worker and cross-origin isolated.
const seen = (page) => page.evaluate(async () => ({
  page: [...new XMLSerializer().serializeToString(document).matchAll(/<!-- (build \w+) -->/g)].map((m) => m[1]).pop() || 'first',
  script: [...(await (await fetch('hexfill.js')).text()).matchAll(/\/\/ (build \w+)/g)].map((m) => m[1]).pop() || 'first',
  caches: await caches.keys(),
  controlled: !!navigator.serviceWorker.controller,
  isolated: crossOriginIsolated,
}));

const workerState = (page) => page.evaluate(async () => {
  const r = await navigator.serviceWorker.getRegistration();
  return {installing: !!r?.installing, waiting: !!r?.waiting, active: !!r?.active};
});

test('the game plays offline from its cache and takes up a new build whole, on the next opening', async () => {
  let site = await servePage(folder);
  const port = site.server.address().port;
  const address = site.address;
  const first = buildOf().version;
  const browser = await launch(profile);
  try {
    let page = await open(browser, address);
    await page.heard('hexfill: kept for offline play');
    assert.equal((await probe(page)).title, 'Beginner - 1');
    await solveByTouch(page);
    // The progress is saved with the clear and reaches IndexedDB within a moment.
    await new Promise((r) => setTimeout(r, 3000));

    await site.stop();
    await load(page);
    await until('the kept progress offline', async () => (await probe(page)).title === 'Beginner - 2');
    assert.deepEqual(await seen(page),
                     {page: 'first', script: 'first', caches: [`hexfill-${first}`], controlled: true, isolated: true});

    // A new build on the server: this tab's reload still gets the first build, all of it, while the
    // new one installs beside it and waits.
    putBuild('build B');
    site = await servePage(folder, port);
    await load(page);
    await until('the new build to wait', async () => (await workerState(page)).waiting, 30000);
    assert.deepEqual((({page, script}) => ({page, script}))(await seen(page)), {page: 'first', script: 'first'});

    // Opened again once no tab holds the first build: the new build, whole, and only its cache.
    await page.close();
    await new Promise((r) => setTimeout(r, 500));
    page = await open(browser, address);
    await until('the progress under the new build', async () => (await probe(page)).title === 'Beginner - 2');
    const second = buildOf().version;
    assert.notEqual(second, first);
    await until('the first build\'s cache to go', async () => (await seen(page)).caches.length === 1);
    assert.deepEqual(await seen(page),
                     {page: 'build B', script: 'build B', caches: [`hexfill-${second}`], controlled: true, isolated: true});

    // A build listed but not wholly uploaded (its script is not the listed one) never installs: the
    // tab keeps the build it has.
    putBuild('build C');
    fs.appendFileSync(path.join(folder, 'hexfill.js'), '\n// half uploaded\n');
    await page.close();
    page = await open(browser, address);
    site.requests.length = 0;
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    // The new worker fetches the build's files (the script among them) to check them.
    await until('the listed build to be tried', async () => site.requests.indexOf('/hexfill.js') > site.requests.indexOf('/sw.js'));
    await until('the half-uploaded build to be turned down', async () => {
      const state = await workerState(page);
      return !state.installing && !state.waiting;
    }, 30000);
    const after = await seen(page);
    assert.equal(after.page, 'build B');
    assert.deepEqual(after.caches, [`hexfill-${second}`]);
  } finally {
    await browser.close();
    await site.stop();
  }
});
