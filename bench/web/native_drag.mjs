// The desktop game doing the browser's drag: a real window on Xvfb (the x11 video driver, Mesa's
// software GL, dummy audio), at the page's size in device pixels, a new player's data folder, the
// drag replayed from a file on the game's own clock. present_log.so (LD_PRELOAD) notes the wall
// clock and the main thread's CPU clock at every present; /proc is sampled meanwhile for the CPU of
// the whole process.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {processCpu} from './browser_visit.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// An X server of our own on a display nobody else holds (it picks a free one and says which).
export async function startXvfb(width, height) {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'],
                       {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  const display = await new Promise((resolve, reject) => {
    let text = '';
    server.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    server.on('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it took a display`)));
  });
  return {display, stop: () => server.kill('SIGTERM')};
}

function exited(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) resolve();
    else child.once('exit', () => resolve());
  });
}

// Runs the game for `seconds` with the replay and returns its presents and the /proc samples.
async function runGame({game, preload, display, work, replay, window, seconds}) {
  const data = fs.mkdtempSync(path.join(work, 'native-data-'));
  // The window opens where a player last left it: at the page's size.
  fs.writeFileSync(path.join(data, 'window.txt'), `0 40 ${window[0]} ${window[1]}\n`);
  const replayFile = path.join(data, 'drag.jsonl');
  fs.writeFileSync(replayFile, replay);
  const presentsFile = path.join(data, 'presents.txt');
  const child = spawn(game, ['--replay', replayFile], {
    stdio: ['ignore', 'ignore', 'pipe'],
    env: {...process.env, SDL_VIDEODRIVER: 'x11', DISPLAY: display, SDL_AUDIODRIVER: 'dummy',
          HEXFILL_DATA_DIR: data, HEXFILL_PRESENT_LOG: presentsFile, LD_PRELOAD: preload},
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const samples = [];
  const end = performance.now() + seconds * 1000;
  while (performance.now() < end && child.exitCode === null) {
    samples.push({wall: Date.now() / 1000, cpu: processCpu(child.pid)});
    await sleep(20);
  }
  child.kill('SIGTERM');  // SDL turns it into the same quit as closing the window
  const killer = setTimeout(() => child.kill('SIGKILL'), 5000);
  await exited(child);
  clearTimeout(killer);
  if (!fs.existsSync(presentsFile)) throw new Error(`the desktop game left no present log; it said:\n${stderr}`);
  const presents = fs.readFileSync(presentsFile, 'utf8').trim().split('\n').map((line) => {
    const [wall, cpu] = line.split(' ').map(Number);
    return {wall, cpu};
  });
  fs.rmSync(data, {recursive: true, force: true});
  return {presents, samples};
}

// Linear interpolation of the sampled process CPU at a wall-clock time.
function cpuAt(samples, wall) {
  for (let i = 1; i < samples.length; ++i) {
    if (samples[i].wall >= wall) {
      const a = samples[i - 1], b = samples[i];
      return a.cpu + (b.cpu - a.cpu) * (wall - a.wall) / Math.max(1e-9, b.wall - a.wall);
    }
  }
  return NaN;
}

// The drag's stretch: from the present before the finger went down (`at` seconds after the first
// present) to the last present before it came up; frames are the presents in between.
export async function nativeDrag({game, preload, display, work, replay, window, at, dragSeconds}) {
  const {presents, samples} = await runGame({game, preload, display, work, replay, window,
                                            seconds: at + dragSeconds + 2.5});
  if (presents.length < 2) throw new Error('the desktop game presented fewer than two frames');
  const t0 = presents[0].wall + at, t1 = t0 + dragSeconds;
  const startIndex = presents.findLastIndex((p) => p.wall <= t0);
  const endIndex = presents.findLastIndex((p) => p.wall <= t1);
  if (startIndex < 0 || endIndex <= startIndex) throw new Error('the drag drew no frame on the desktop');
  const first = presents[startIndex], last = presents[endIndex];
  return {
    frames: endIndex - startIndex,
    seconds: last.wall - first.wall,
    mainThread: last.cpu - first.cpu,
    process: cpuAt(samples, last.wall) - cpuAt(samples, first.wall),
  };
}
