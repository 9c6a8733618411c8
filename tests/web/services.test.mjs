// The outside services from the browser: remote values and analytics go through the browser's
// fetch to a server of another origin (another port of 127.0.0.1), which works when that server
// sends the CORS headers the README names, and fails, as the game reports, when it sends none.
// The page is told the services' addresses through the program's environment (HEXFILL_REMOTE_CONFIG_URL
// and HEXFILL_ANALYTICS_URL, set before the game starts), as the desktop tests do.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import {assertBuilt, servePage, withBrowser, open, until} from './browser.mjs';

let site;

before(async () => {
  assertBuilt();
  site = await servePage();
});

after(() => site?.stop());

// The services' server: remote values at /values.json, analytics posted to /events. With `cors`, it
// answers as the README tells a server to.
async function servicesServer(cors, pageOrigin) {
  const seen = [];
  const server = http.createServer((request, response) => {
    let body = '';
    request.on('data', (chunk) => (body += chunk));
    request.on('end', () => {
      seen.push({method: request.method, path: request.url, origin: request.headers.origin, body});
      const headers = cors ? {
        'Access-Control-Allow-Origin': pageOrigin,
        'Access-Control-Allow-Methods': 'GET, POST',
        'Access-Control-Allow-Headers': 'Content-Type',
        'Access-Control-Max-Age': '86400',
        'Vary': 'Origin',
      } : {};
      if (request.method === 'OPTIONS') return response.writeHead(204, headers).end();
      if (request.method === 'GET' && request.url === '/values.json')
        return response.writeHead(200, {...headers, 'Content-Type': 'application/json'}).end('{"webServiceProbe": "fetched across origins"}');
      if (request.method === 'POST' && request.url === '/events') return response.writeHead(200, headers).end('{}');
      response.writeHead(404, headers).end();
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {server, seen, address: `http://127.0.0.1:${server.address().port}`};
}

// The environment is set the moment the page makes its Module, before the game's main runs.
const withServices = (services) => (page) => page.evaluateOnNewDocument((remote, analytics) => {
  Object.defineProperty(window, 'Module', {
    configurable: true,
    set(module) {
      module.preRun = [() => {
        ENV.HEXFILL_REMOTE_CONFIG_URL = remote;
        ENV.HEXFILL_ANALYTICS_URL = analytics;
      }];
      Object.defineProperty(window, 'Module', {value: module, writable: true, configurable: true});
    },
  });
}, `${services.address}/values.json`, `${services.address}/events`);

const remoteCache = (page) => page.evaluate(() => {
  try { return Module.FS.readFile('/data/remote_config_cache.json', {encoding: 'utf8'}); } catch (e) { return ''; }
});

test('a server that sends the CORS headers gets the fetch of remote values and the analytics events', async () => {
  const services = await servicesServer(true, new URL(site.address).origin);
  try {
    // A fresh browser for each case: nothing kept from another (the values' cache).
    await withBrowser(async (browser) => {
      const page = await open(browser, site.address, withServices(services));
      await until('the remote values to be fetched and kept', async () => (await remoteCache(page)).includes('fetched across origins'));
      const posted = await until('analytics events', async () => services.seen.find((r) => r.method === 'POST' && r.path === '/events'), 30000);
      assert.ok(JSON.parse(posted.body).events.length > 0, 'the batch holds events');
      for (const r of services.seen) assert.equal(r.origin, new URL(site.address).origin, 'requests come from the page');
      assert.ok(!page.said.some((t) => t.includes('Remote configuration: the fetch')), page.said.join('\n'));
    });
  } finally {
    services.server.close();
  }
});

test('a server without them is refused by the browser, and the game says the fetch failed', async () => {
  const services = await servicesServer(false, '');
  try {
    // A fresh browser for each case: nothing kept from another (the values' cache).
    await withBrowser(async (browser) => {
      const page = await open(browser, site.address, withServices(services));
      await page.heard('Remote configuration: the fetch from', 30000);
      // The analytics' preflight gets no leave to post, so no event reaches the server.
      await until('the analytics preflight', async () => services.seen.some((r) => r.method === 'OPTIONS'), 30000);
      assert.ok(!services.seen.some((r) => r.method === 'POST'));
      assert.equal(await remoteCache(page), '');
    });
  } finally {
    services.server.close();
  }
});
