// The page's offline copy: this worker keeps every file of one build of the page, so that after
// one visit the game starts and plays with no network.
//
// - Installing fetches all of the build's files (revalidated with the server, past the browser's
//   HTTP cache) and checks each against the build's own digest before keeping any: a server half
//   way through a deployment cannot make a copy that mixes two builds. A failed install keeps
//   nothing, and the build before stays in charge.
// - A build installed whole takes over at once, but only for pages started from then on: each page
//   is bound to the build that served it (a small record per page, kept in the "vozi-clients"
//   cache, so that a newer worker knows it too) and is served that build's files for as long as it
//   runs. So a page never mixes files of two builds, and a new build starts at the next start. A
//   build's copy is deleted once no running page is bound to it.
// - The deployment's settings.json is fetched fresh when the network answers and kept for the next
//   start without it. Requests to other sites (the winner service) and anything but GET never pass
//   through here, so they are never kept.
//
// scripts/web.sh writes the build's list (file -> SHA-256) in place of the null below
// (src/platform/web/make-sw.py).
'use strict';
const BUILD = /* VOZI_BUILD */ null;
const CACHE = 'vozi-' + BUILD.version;
const SETTINGS = 'settings.json';
const SETTINGS_WAIT_MS = 4000;  // a network this slow to answer counts as none
const CLIENTS = 'vozi-clients';  // page id -> the build it runs

const scopePath = new URL(self.registration.scope).pathname;
const urlOf = (path) => new URL(path, self.registration.scope).href;

async function digest(buffer) {
  const bytes = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

async function fetchWithin(url, ms) {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), ms);
  try {
    return await fetch(url, { cache: 'no-store', signal: abort.signal });
  } finally {
    clearTimeout(timer);
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const fetched = await Promise.all(Object.keys(BUILD.files).map(async (path) => {
      const response = await fetch(new Request(urlOf(path), { cache: 'no-cache' }));
      if (!response.ok) throw new Error(path + ': HTTP ' + response.status);
      if (await digest(await response.clone().arrayBuffer()) !== BUILD.files[path])
        throw new Error(path + ' on the server is not of build ' + BUILD.version);
      return [path, response];
    }));
    let settings = null;
    try {
      const r = await fetchWithin(urlOf(SETTINGS), SETTINGS_WAIT_MS);
      if (r.ok) settings = r;
    } catch (e) { /* none now: the page's shipped settings serve */ }
    const cache = await caches.open(CACHE);
    try {
      for (const [path, response] of fetched) await cache.put(urlOf(path), response);
      if (settings) await cache.put(urlOf(SETTINGS), settings);
    } catch (e) {
      await caches.delete(CACHE);
      throw e;
    }
    await self.skipWaiting();
  })());
});

// ---- which page runs which build ------------------------------------------------------------------

const bound = new Map();  // page id -> build, as far as this worker has seen
const bindingUrl = (id) => urlOf('vozi-client/' + encodeURIComponent(id));

async function bind(id, version) {
  bound.set(id, version);
  await (await caches.open(CLIENTS)).put(bindingUrl(id), new Response(version));
}

// The build a page runs: the one that served it, or this one for a page that none did (the very
// first visit, which this worker's files then serve).
async function buildOf(id) {
  if (!id) return BUILD.version;
  if (!bound.has(id)) {
    const r = await (await caches.open(CLIENTS)).match(bindingUrl(id));
    bound.set(id, r ? await r.text() : BUILD.version);
  }
  return bound.get(id);
}

// Forgets the pages that are gone and deletes the copies of builds that no running page uses.
async function prune() {
  const live = new Set((await self.clients.matchAll({ includeUncontrolled: true, type: 'all' })).map((c) => c.id));
  const records = await caches.open(CLIENTS);
  const keep = new Set([CACHE, CLIENTS]);
  for (const request of await records.keys()) {
    const id = decodeURIComponent(new URL(request.url).pathname.split('/').pop());
    const r = await records.match(request);
    if (live.has(id) && r) {
      keep.add('vozi-' + await r.text());
    } else {
      await records.delete(request);
      bound.delete(id);
    }
  }
  for (const name of await caches.keys())
    if (name.startsWith('vozi-') && !keep.has(name)) await caches.delete(name);
}

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    await self.clients.claim();
    await prune();
  })());
});

// A page that has started (index.html) asks for the copies nobody runs any more to go.
self.addEventListener('message', (event) => {
  if (event.data === 'vozi-started') event.waitUntil(prune());
});

async function fromBuild(version, path, request) {
  if (version !== BUILD.version && await caches.has('vozi-' + version)) {
    const hit = await (await caches.open('vozi-' + version)).match(urlOf(path));
    if (hit) return hit;
  }
  return (await (await caches.open(CACHE)).match(urlOf(path))) || fetch(request);
}

async function settings() {
  const cache = await caches.open(CACHE);
  try {
    const response = await fetchWithin(urlOf(SETTINGS), SETTINGS_WAIT_MS);
    if (response.ok) {
      await cache.put(urlOf(SETTINGS), response.clone());
      return response;
    }
    if (response.status === 404) {  // the deployment has none any more
      await cache.delete(urlOf(SETTINGS));
      return response;
    }
  } catch (e) { /* no network, or too slow: the kept copy */ }
  return (await cache.match(urlOf(SETTINGS))) || new Response('', { status: 504, statusText: 'Offline' });
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || !url.pathname.startsWith(scopePath)) return;
  let path = url.pathname.slice(scopePath.length);
  if (path === '') path = 'index.html';
  if (path === SETTINGS) {
    event.respondWith(settings());
  } else if (request.mode === 'navigate' && path === 'index.html') {
    // A page starting: it runs this build from now on.
    if (event.resultingClientId) event.waitUntil(bind(event.resultingClientId, BUILD.version));
    event.respondWith(fromBuild(BUILD.version, path, request));
  } else if (Object.prototype.hasOwnProperty.call(BUILD.files, path) || bound.size > 0) {
    event.respondWith(buildOf(event.clientId).then((version) => fromBuild(version, path, request)));
  }
});
