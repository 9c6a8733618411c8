// Writes the service worker of a built page (sw.js, from web/sw.js) with the name, size and SHA-256
// of each of the build's files and a version made of them, and files.json with the same list for
// whoever measures the build: "start" files are what the page needs for its first frame, "later"
// ones it does not wait for (the music, fetched after the first frame; the manifest and its icons).
//   node web/offline.mjs PAGE_FOLDER
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const START = ['index.html', 'page.js', 'hexfill.js', 'hexfill.wasm', 'hexfill.worker.js', 'hexfill.data'];
const LATER = ['manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'music_main.ogg'];

const folder = process.argv[2];
if (!folder) {
  console.error('usage: node web/offline.mjs PAGE_FOLDER');
  process.exit(2);
}
const hash = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
const files = [...START.map((name) => [name, 'start']), ...LATER.map((name) => [name, 'later'])].map(([name, loaded]) => {
  const bytes = fs.readFileSync(path.join(folder, name));
  return {name, bytes: bytes.length, sha256: hash(bytes), loaded};
});
const version = hash(files.map((f) => `${f.name} ${f.sha256}\n`).join('')).slice(0, 16);
const build = {version, files};

const template = fs.readFileSync(new URL('./sw.js', import.meta.url), 'utf8');
const line = /^const BUILD = .*;.*$/m;
if (!line.test(template)) throw new Error('web/sw.js has no "const BUILD = ...;" line to fill');
const worker = template.replace(line, () => `const BUILD = ${JSON.stringify(build)};`);
fs.writeFileSync(path.join(folder, 'sw.js'), worker);
fs.writeFileSync(path.join(folder, 'files.json'), JSON.stringify(build, null, 2) + '\n');
console.log(`build ${version}: ${files.length} files kept for offline play`);
