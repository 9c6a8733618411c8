// The browser build's figures, each beside its baseline, taken in one run with the programs taking
// turns round by round, so load on the machine weighs on all of them alike:
//   1. navigation to the first frame: the game's page against the minimal WebGL page, each on a
//      cold cache (a new browser profile) and a warm one (a second visit on the same profile)
//   2. the main thread's CPU per frame during a drag: the game in the browser against the desktop
//      game doing the same drag (and the minimal page's frames, untouched, as the browser's floor)
//   3. bytes downloaded on the first and the second visit, by file
//   4. memory: used JS heap and the renderer's RSS, the game's page against the minimal page
// scripts/bench-web builds everything and runs this; bench/web/RESULTS.md says what each figure is.
//   node bench/web/bench.mjs GAME_PAGE_DIR MINIMAL_PAGE_DIR DESKTOP_GAME PRESENT_LOG_SO [ROUNDS]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {serve} from '../../web/serve.mjs';
import {PHONE, profileDir, trayPieces, visit} from './browser_visit.mjs';
import {dragEvents, playOnPage, replayLines} from './drag.mjs';
import {nativeDrag, startXvfb} from './native_drag.mjs';

const [gameDir, minimalDir, desktopGame, presentLog, roundsArg] = process.argv.slice(2);
if (!presentLog) {
  console.error('usage: node bench/web/bench.mjs GAME_PAGE_DIR MINIMAL_PAGE_DIR DESKTOP_GAME PRESENT_LOG_SO [ROUNDS]');
  process.exit(2);
}
const ROUNDS = Number(roundsArg || 7);
const MEMORY_AT = 2500;  // ms after the first frame: the start-up's downloads and allocations done
const DRAG_AT = 3500;    // ms after the first frame: the drag (or the minimal page's stretch) begins
const WINDOW = [PHONE.width * PHONE.deviceScaleFactor, PHONE.height * PHONE.deviceScaleFactor];
// The middle of the board, in the page's CSS pixels.
const DRAG_TO = [PHONE.width / 2, PHONE.height * 0.42];

// ---- our servers, counting what they send ----

// The page's own server (web/serve.mjs, as the tests and `scripts/web --serve` use it), with a
// count of the bytes each response put on its socket (headers and body), by file, whoever asked.
async function countingServer(folder) {
  const server = await serve(folder, 0);
  const sent = {};
  server.on('request', (request, response) => {
    const file = new URL(request.url, 'http://127.0.0.1').pathname;
    const socket = request.socket;
    const start = socket.bytesWritten;
    response.on('finish', () => {
      const f = (sent[file] ??= {requests: 0, bytes: 0, statuses: new Set()});
      f.requests += 1;
      f.bytes += socket.bytesWritten - start;
      f.statuses.add(response.statusCode);
    });
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    take() {
      const taken = {};
      for (const [file, f] of Object.entries(sent)) taken[file] = {...f, statuses: [...f.statuses].sort()};
      for (const file of Object.keys(sent)) delete sent[file];
      return taken;
    },
    close: () => server.close(),
  };
}

// ---- figures ----

function median(values) {
  const v = values.filter(Number.isFinite).sort((a, b) => a - b);
  if (v.length === 0) return NaN;
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
}
const spread = (values) => {
  const v = values.filter(Number.isFinite);
  return `${Math.min(...v).toFixed(1)}-${Math.max(...v).toFixed(1)}`;
};
const mb = (bytes) => (bytes / 1048576).toFixed(1);
const grouped = (n) => Math.round(n).toLocaleString('en-US');

// ---- the run ----

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'hexfill-bench-web-'));
const game = await countingServer(gameDir);
const minimal = await countingServer(minimalDir);
const xvfb = await startXvfb(WINDOW[0] + 130, WINDOW[1] + 170);
const results = {game: [], minimal: [], native: []};

// A page visited cold then warm; the cold visit also gives its memory and a stretch of frames.
async function coldAndWarm(server, name, round, frames) {
  const profile = profileDir(work, `${name}-${round}`);
  server.take();
  const cold = await visit({url: server.url, profile, plan: {memoryAt: MEMORY_AT, frames: {at: DRAG_AT, run: frames}}});
  cold.served = server.take();
  const warm = await visit({url: server.url, profile, plan: {memoryAt: MEMORY_AT}});
  warm.served = server.take();
  fs.rmSync(profile, {recursive: true, force: true});
  return {cold, warm};
}

let drag;
const dragSeconds = () => drag.at(-1).t;
const dragOnPage = (page) => playOnPage(page, drag);
const idle = () => new Promise((r) => setTimeout(r, dragSeconds() * 1000));  // the minimal page's stretch

try {
  // Untimed: the files read once from disk for every program, and where the first tray piece lies.
  let piece;
  await visit({url: game.url, profile: profileDir(work, 'warm-up'), plan: {
    memoryAt: 0, frames: {at: DRAG_AT, run: async (page) => { piece = (await trayPieces(page))[0]; }}}});
  if (!piece) throw new Error('the game showed no piece in its tray');
  drag = dragEvents(piece, DRAG_TO);
  const replay = replayLines(drag, DRAG_AT / 1000, WINDOW, PHONE.deviceScaleFactor);
  const runNative = () => nativeDrag({game: desktopGame, preload: presentLog, display: xvfb.display, work,
                                      replay, window: WINDOW, at: DRAG_AT / 1000, dragSeconds: dragSeconds()});
  await visit({url: minimal.url, profile: profileDir(work, 'warm-up-minimal'), plan: {memoryAt: 0}});
  await runNative();
  game.take();
  minimal.take();

  console.log(`${ROUNDS} rounds; the drag: a finger on the tray piece at (${piece.map((v) => v.toFixed(0))}) ` +
              `CSS px, to (${DRAG_TO.map((v) => v.toFixed(0))}), ${dragSeconds().toFixed(2)} s`);
  for (let round = 0; round < ROUNDS; ++round) {
    // Who goes first changes each round.
    const turns = [
      async () => results.game.push(await coldAndWarm(game, 'game', round, dragOnPage)),
      async () => results.minimal.push(await coldAndWarm(minimal, 'minimal', round, idle)),
      async () => results.native.push(await runNative()),
    ];
    for (let i = 0; i < turns.length; ++i) await turns[(i + round) % turns.length]();
    process.stdout.write(`  round ${round + 1} done (load ${os.loadavg().map((l) => l.toFixed(1)).join(' ')})\n`);
  }
} finally {
  xvfb.stop();
  game.close();
  minimal.close();
  fs.rmSync(work, {recursive: true, force: true});
}

// ---- the report ----

const pick = (list, f) => list.map(f);
console.log('\n-- 1. navigation to the first frame (ms, median of ' + ROUNDS + ', range in brackets)');
for (const cache of ['cold', 'warm']) {
  const g = pick(results.game, (r) => r[cache].firstFrameMs);
  const m = pick(results.minimal, (r) => r[cache].firstFrameMs);
  console.log(`  ${cache} cache: game ${median(g).toFixed(1)} [${spread(g)}], minimal page ${median(m).toFixed(1)} ` +
              `[${spread(m)}]: ${(median(g) / median(m)).toFixed(2)} x`);
}

console.log('\n-- 2. CPU per frame during the drag (ms a frame, median of ' + ROUNDS + '; frames a second in brackets)');
const perFrame = (list, key) => list.map((f) => f[key] / f.frames * 1000);
const rate = (list) => median(list.map((f) => f.frames / f.seconds)).toFixed(1);
const web = results.game.map((r) => r.cold.frames);
const floor = results.minimal.map((r) => r.cold.frames);
const native = results.native;
console.log(`  browser, game:    main thread ${median(perFrame(web, 'mainThread')).toFixed(3)} ` +
            `(from /proc ${median(perFrame(web, 'mainThreadProc')).toFixed(3)}), whole renderer ` +
            `${median(perFrame(web, 'rendererProcess')).toFixed(3)}, GPU process ${median(perFrame(web, 'gpuProcess')).toFixed(3)} ` +
            `[${rate(web)} frames/s, ${median(web.map((f) => f.frames))} frames]`);
console.log(`  desktop, game:    main thread ${median(perFrame(native, 'mainThread')).toFixed(3)}, whole process ` +
            `${median(perFrame(native, 'process')).toFixed(3)} [${rate(native)} frames/s, ${median(native.map((f) => f.frames))} frames]`);
console.log(`  browser, minimal page (no input): main thread ${median(perFrame(floor, 'mainThread')).toFixed(3)}, ` +
            `whole renderer ${median(perFrame(floor, 'rendererProcess')).toFixed(3)}, GPU process ` +
            `${median(perFrame(floor, 'gpuProcess')).toFixed(3)} [${rate(floor)} frames/s]`);
const webMain = median(perFrame(web, 'mainThread')), floorMain = median(perFrame(floor, 'mainThread'));
const nativeMain = median(perFrame(native, 'mainThread'));
console.log(`  browser main thread against the desktop's: ${(webMain / nativeMain).toFixed(2)} x; ` +
            `above the minimal page's ${(webMain - floorMain).toFixed(3)} ms a frame, ` +
            `${((webMain - floorMain) / nativeMain).toFixed(2)} x the desktop's`);

console.log('\n-- 3. bytes downloaded, by file (first round; DevTools encodedDataLength, headers included, and where');
console.log('      the browser took it from; then what our server sent for that file, whoever asked for it)');
for (const [name, list] of [['game', results.game], ['minimal page', results.minimal]]) {
  for (const cache of ['cold', 'warm']) {
    const v = list[0][cache];
    const files = [...new Set([...Object.keys(v.bytes), ...Object.keys(v.served)])].sort();
    let devtools = 0, served = 0;
    console.log(`  ${name}, ${cache === 'cold' ? 'first visit' : 'second visit'}:`);
    for (const file of files) {
      const d = v.bytes[file], s = v.served[file];
      devtools += d?.bytes ?? 0;
      served += s?.bytes ?? 0;
      console.log(`    ${file.padEnd(22)} DevTools ${grouped(d?.bytes ?? 0).padStart(12)} in ${d?.requests ?? 0} ` +
                  `(${d ? d.from.join(', ') : 'not seen'}${d?.pending ? `, ${d.pending} unfinished` : ''}; ` +
                  `${d ? d.requesters.join(', ') : '-'})   server ${grouped(s?.bytes ?? 0).padStart(12)} in ` +
                  `${s?.requests ?? 0}${s ? ` (${s.statuses.join(', ')})` : ''}`);
    }
    console.log(`    ${'all'.padEnd(22)} DevTools ${grouped(devtools).padStart(12)}${' '.repeat(33)}server ${grouped(served).padStart(12)}`);
  }
}
const totals = (list, cache) => list.map((r) => Object.values(r[cache].bytes).reduce((s, f) => s + f.bytes, 0));
console.log(`  every round, DevTools total: game first ${[...new Set(totals(results.game, 'cold'))].map(grouped).join(' / ')}, ` +
            `second ${[...new Set(totals(results.game, 'warm'))].map(grouped).join(' / ')}`);

console.log('\n-- 4. memory ' + MEMORY_AT + ' ms after the first frame (MB, median of ' + ROUNDS + ')');
for (const [label, key] of [['used JS heap', 'jsHeapUsed'], ['renderer RSS', 'rendererRss'], ['GPU process RSS', 'gpuRss']]) {
  const g = pick(results.game, (r) => r.cold.memory[key]);
  const m = pick(results.minimal, (r) => r.cold.memory[key]);
  console.log(`  ${label.padEnd(16)} game ${mb(median(g)).padStart(7)}, minimal page ${mb(median(m)).padStart(7)}: ` +
              `${mb(median(g) - median(m))} MB more, ${(median(g) / median(m)).toFixed(2)} x`);
}
