// Keeps this build's files so the game starts without a network. Each build writes its own id
// below (scripts/web-package.sh), so a new build served is a new worker: it fetches the new
// files past the browser's cache, takes over, drops the old copy, and the page says a reload
// brings the new version. Files are answered from the copy first, the page's address whatever
// its settings (?scene=...).
const BUILD = '@BUILD@';
const CACHE = 'velmoro-' + BUILD;
const FILES = ['velmoro.html', 'velmoro.js', 'velmoro.wasm', 'velmoro.data', 'velmoro.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('velmoro-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  const name = url.pathname.slice(url.pathname.lastIndexOf('/') + 1) || 'velmoro.html';
  if (!FILES.includes(name)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(name, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
