// One visit of a page in Debian's chromium posed as a phone, as the browser tests pose it, with what
// the benchmark reads from it: the time to the first frame the page reports, every byte the visit
// downloads (as DevTools sees it, and as our own server sent it), the page's memory, and the main
// thread's CPU over a stretch of frames (with or without a finger dragging on the page).
import fs from 'node:fs';
import path from 'node:path';
import {createRequire} from 'node:module';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

export const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

// Counts the animation frames whose callbacks ran: emscripten's main loop asks for one per frame it
// draws and stops asking while the game sleeps, so the count is the frames drawn. Installed before
// the page's own scripts; the benchmark itself asks for no animation frame while it counts.
const FRAME_COUNTER = `(() => {
  const ask = window.requestAnimationFrame.bind(window);
  window.__benchFrames = 0;
  window.requestAnimationFrame = (callback) => ask((time) => { window.__benchFrames++; callback(time); });
})();`;

export function launch(profile) {
  const args = [
    '--headless', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', `--user-data-dir=${profile}`,
    // performance.memory otherwise rounds the heap to coarse steps.
    '--enable-precise-memory-info',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: '/usr/bin/chromium', args, defaultViewport: PHONE});
}

// ---- the processes of a browser, from /proc ----

function readOr(file, fallback) {
  try {
    return fs.readFileSync(file, 'utf8');
  } catch {
    return fallback;
  }
}

function threadNames(pid) {
  let tids = [];
  try {
    tids = fs.readdirSync(`/proc/${pid}/task`);
  } catch {
    return [];
  }
  return tids.map((tid) => readOr(`/proc/${pid}/task/${tid}/comm`, '').trim());
}

// The browser's processes by kind: every process whose command line names this profile.
function browserProcesses(profile) {
  const found = [];
  for (const pid of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    const command = readOr(`/proc/${pid}/cmdline`, '');
    if (!command.includes(`--user-data-dir=${profile}`)) continue;
    found.push({pid: Number(pid), type: (command.match(/--type=([a-z-]+)/) || [, 'browser'])[1]});
  }
  return found;
}

// The renderer that runs the page: the one whose threads include the page's web workers (both
// pages start a pool of them before main), never a spare renderer or the first blank tab's.
function pageProcesses(profile) {
  const all = browserProcesses(profile);
  const renderers = all.filter((p) => p.type === 'renderer' &&
                                      threadNames(p.pid).some((n) => n.startsWith('DedicatedWorker')));
  if (renderers.length !== 1)
    throw new Error(`expected one renderer running the page's workers, found ${renderers.length}`);
  const gpu = all.filter((p) => p.type === 'gpu-process');
  return {renderer: renderers[0].pid, gpu: gpu.length === 1 ? gpu[0].pid : null};
}

export function rssBytes(pid) {
  const match = readOr(`/proc/${pid}/status`, '').match(/VmRSS:\s+(\d+) kB/);
  return match ? Number(match[1]) * 1024 : NaN;
}

// CPU seconds run so far by one thread, or by all of a process's threads, to the nanosecond (the
// scheduler's own count).
export function threadCpu(pid, tid = pid) {
  return Number(readOr(`/proc/${pid}/task/${tid}/schedstat`, 'NaN').split(' ')[0]) / 1e9;
}
export function processCpu(pid) {
  let sum = 0;
  let tids = [];
  try {
    tids = fs.readdirSync(`/proc/${pid}/task`);
  } catch {
    return NaN;
  }
  for (const tid of tids) sum += Number(readOr(`/proc/${pid}/task/${tid}/schedstat`, '0').split(' ')[0]) / 1e9;
  return sum;
}

// ---- the bytes of a visit ----

// Every request DevTools reports for the page, its dedicated workers (puppeteer listens to those
// itself and hands us their sessions) and any service worker, by file.
class DevToolsBytes {
  constructor() {
    this.requests = new Map();  // request id -> {file, requester, bytes, from, status, done}
  }

  // A request's id is the browser's, not the session's: a worker's script is asked for in the
  // page's session and finishes in the worker's.
  listen(session, requester) {
    const entry = (id) => this.requests.get(id);
    session.on('Network.requestWillBeSent', (e) => {
      const url = new URL(e.request.url);
      if (!url.protocol.startsWith('http')) return;  // blob: and data: URLs download nothing
      if (entry(e.requestId)) return;  // the same request seen from a second session
      this.requests.set(e.requestId, {file: url.pathname, requester, bytes: 0, from: 'network', done: false});
    });
    session.on('Network.requestServedFromCache', (e) => {
      if (entry(e.requestId)) entry(e.requestId).from = 'memory cache';
    });
    session.on('Network.responseReceived', (e) => {
      const r = entry(e.requestId);
      if (!r) return;
      if (e.response.fromServiceWorker) r.from = 'service worker';
      else if (e.response.fromDiskCache) r.from = 'disk cache';
      else if (e.response.fromPrefetchCache) r.from = 'prefetch cache';
      r.status = e.response.status;
    });
    session.on('Network.loadingFinished', (e) => {
      const r = entry(e.requestId);
      if (!r) return;
      r.bytes = e.encodedDataLength;
      r.done = true;
    });
    session.on('Network.loadingFailed', (e) => {
      const r = entry(e.requestId);
      if (r) Object.assign(r, {done: true, failed: e.errorText});
    });
  }

  // {file: {requests, bytes, from: [...], pending}} for this visit.
  byFile() {
    const files = {};
    for (const r of this.requests.values()) {
      const f = (files[r.file] ??= {requests: 0, bytes: 0, from: new Set(), requesters: new Set(), pending: 0});
      f.requests += 1;
      f.bytes += r.bytes;
      f.from.add(r.failed ? `failed: ${r.failed}` : r.status >= 400 ? `${r.from} (${r.status})` : r.from);
      f.requesters.add(r.requester);
      if (!r.done) f.pending += 1;
    }
    for (const f of Object.values(files)) {
      f.from = [...f.from].sort();
      f.requesters = [...f.requesters].sort();
    }
    return files;
  }
}

// ---- a visit ----

function waitForConsole(page, text, ms) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no "${text}" on the console within ${ms} ms`)), ms);
    page.on('console', (message) => {
      if (message.text().includes(text)) {
        clearTimeout(timer);
        resolve();
      }
    });
    page.on('pageerror', (error) => {
      clearTimeout(timer);
      reject(new Error(`page error: ${error.message}`));
    });
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Opens url in a browser on profile (a new one for a cold visit, the last one again for a warm
// visit) and reads what `plan` asks:
//   plan.memoryAt  ms after the first frame: heap and RSS read then, and the visit's bytes
//   plan.frames    {at, run}: ms after the first frame, the frame stretch starts; run(page)
//                  performs it (a drag, or nothing but a wait)
// The server's byte count for the visit is taken by the caller around the visit.
export async function visit({url, profile, plan}) {
  const browser = await launch(profile);
  const bytes = new DevToolsBytes();
  try {
    const [page] = await browser.pages();
    await page.emulate({viewport: PHONE, userAgent: await browser.userAgent()});
    await page.evaluateOnNewDocument(FRAME_COUNTER);
    bytes.listen(page._client(), 'page');
    page.on('workercreated', (worker) => bytes.listen(worker.client, 'worker'));
    browser.on('targetcreated', async (target) => {
      if (target.type() !== 'service_worker') return;
      const session = await target.createCDPSession();
      bytes.listen(session, 'service worker');
      await session.send('Network.enable').catch(() => {});
    });
    const metrics = await page.createCDPSession();
    await metrics.send('Performance.enable');

    const firstFrame = waitForConsole(page, 'hexfill: first frame', 120000);
    await page.goto(url);
    await firstFrame;
    const firstFrameMs = await page.evaluate(() => Module.hexfillFirstFrame);
    const sinceFirstFrame = async () => page.evaluate(() => performance.now() - Module.hexfillFirstFrame);

    const result = {firstFrameMs};
    await sleep(Math.max(0, plan.memoryAt - (await sinceFirstFrame())));
    const processes = pageProcesses(profile);
    result.memory = {
      jsHeapUsed: await page.evaluate(() => performance.memory.usedJSHeapSize),
      rendererRss: rssBytes(processes.renderer),
      gpuRss: processes.gpu ? rssBytes(processes.gpu) : NaN,
    };
    result.bytes = bytes.byFile();

    if (plan.frames) {
      await sleep(Math.max(0, plan.frames.at - (await sinceFirstFrame())));
      const snapshot = async () => {
        const {metrics: m} = await metrics.send('Performance.getMetrics');
        return {
          frames: await page.evaluate(() => window.__benchFrames),
          threadTime: m.find((x) => x.name === 'ThreadTime').value,
          proc: threadCpu(processes.renderer),
          renderer: processCpu(processes.renderer),
          gpu: processes.gpu ? processCpu(processes.gpu) : NaN,
          wall: performance.now(),
        };
      };
      const before = await snapshot();
      await plan.frames.run(page);
      const after = await snapshot();
      result.frames = {
        frames: after.frames - before.frames,
        seconds: (after.wall - before.wall) / 1000,
        mainThread: after.threadTime - before.threadTime,
        mainThreadProc: after.proc - before.proc,
        rendererProcess: after.renderer - before.renderer,
        gpuProcess: after.gpu - before.gpu,
      };
    }
    return result;
  } finally {
    await browser.close();
  }
}

// The probe the browser tests use: where the tray's pieces are, in CSS pixels.
export async function trayPieces(page) {
  const probe = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._hexfill_web_play_probe())));
  return probe.pieces;
}

export function profileDir(root, name) {
  const dir = path.join(root, name);
  fs.mkdirSync(dir, {recursive: true});
  return dir;
}
