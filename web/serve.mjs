// Serves a built page on 127.0.0.1 with the headers its threads need (cross-origin isolation gives
// the page SharedArrayBuffer). Only files inside the folder are served.
//   node web/serve.mjs FOLDER [PORT]     (PORT 0: any free port; the address is printed)
import crypto from 'node:crypto';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png',
  '.ogg': 'audio/ogg', '.webmanifest': 'application/manifest+json',
};

export function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const wanted = path.resolve(root, '.' + decodeURIComponent(url.pathname));
    const file = wanted === root ? path.join(root, 'index.html') : wanted;
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      // Every answer is checked with the server before use (no-cache), which costs a short "not
      // modified" when the file is the one the browser holds.
      const etag = `"${crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 32)}"`;
      const headers = {
        'Cross-Origin-Opener-Policy': 'same-origin',
        'Cross-Origin-Embedder-Policy': 'require-corp',
        'Cache-Control': 'no-cache',
        'ETag': etag,
      };
      if (request.headers['if-none-match'] === etag) {
        response.writeHead(304, headers).end();
        return;
      }
      response.writeHead(200, {...headers, 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
      response.end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const server = await serve(process.argv[2] || '.', Number(process.argv[3] || 8080));
  console.log(`hexfill is served at http://127.0.0.1:${server.address().port}/`);
}
