// The service worker of hexfill's page: keeps one build's files so that the game opens and plays
// without a network.
//
// Each build has its own cache, named by the build's version (a hash of every file's hash), and the
// worker's own script lists every file with its hash, so a new build is a new worker. It installs
// beside the old one, fetching every file afresh and refusing any whose bytes are not the ones it
// lists (a server half-way through an upload), and waits: the pages the old worker serves keep
// getting the old build's files from the old cache, and the new one takes over when no page of
// the old one is left open. Then the old caches are deleted. A page never mixes files of two builds.
//
// The cached answers keep the headers they came with: the page stays cross-origin isolated
// (Cross-Origin-Opener-Policy and -Embedder-Policy) when it is opened from the cache.
const BUILD = {"version": "unbuilt", "files": []};  // written by web/offline.mjs at build time
const CACHE = 'hexfill-' + BUILD.version;
const SCOPE = new URL('./', self.location.href);

async function hexOf(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    try {
      for (const file of BUILD.files) {
        const response = await fetch(new Request(new URL(file.name, SCOPE), {cache: 'no-cache'}));
        if (!response.ok) throw new Error(`${file.name}: HTTP ${response.status}`);
        if (await hexOf(await response.clone().arrayBuffer()) !== file.sha256)
          throw new Error(`${file.name} on the server is not the one of build ${BUILD.version}`);
        await cache.put(new URL(file.name, SCOPE), response);
      }
    } catch (error) {
      // No half-filled cache stays behind; the next visit tries again.
      await caches.delete(CACHE);
      throw error;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('hexfill-') && name !== CACHE) await caches.delete(name);
  })());
});

// The build's own files come from its cache; everything else (the services' addresses, another
// origin) goes to the network as if there were no worker.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== SCOPE.origin || !url.pathname.startsWith(SCOPE.pathname)) return;
  let name = url.pathname.slice(SCOPE.pathname.length);
  if (name === '' && request.mode === 'navigate') name = 'index.html';
  if (!BUILD.files.some((file) => file.name === name)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    return (await cache.match(new URL(name, SCOPE))) || fetch(request);
  })());
});
