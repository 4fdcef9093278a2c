// Keeps this build of the game in the browser, so the page opens and plays with the network
// gone after one visit. The cache is named after the build: a new build served is a new worker,
// which fills its own cache, takes over, and removes the caches of older builds. The build
// writes in its name and its files.
const Build = '@build@';
const Files = /*@files@*/ [];
const Cache = 'hoophop-' + Build;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(Cache).then((cache) => cache.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('hoophop-') && n !== Cache).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The build's own files come from the cache; anything else of this site (the fonts fetched when
// a text needs them) from the network, kept for the next time it is offline. Other sites (the
// name server) are not the worker's business.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // every link into the game, whatever its options, opens the same page
  const key = request.mode === 'navigate' ? new URL('index.html', self.registration.scope).href : url.origin + url.pathname;
  event.respondWith(caches.open(Cache).then((cache) => cache.match(key).then((hit) => hit || fetch(request).then((response) => {
    if (response.ok && request.mode !== 'navigate') cache.put(key, response.clone());
    return response;
  }))));
});
