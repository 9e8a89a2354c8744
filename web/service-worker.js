'use strict';
// Keeps the page's files in the browser's cache, so that after the first visit the page
// starts without its server. Files come from the server while it answers (so a new build
// shows at once) and from the cache when it does not.

const cacheName = 'velmo-page';
const pageFiles = [/*FILES*/];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(cacheName).then(cache => cache.addAll(pageFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    try {
      const response = await fetch(request);
      if (response.ok) {
        const copy = response.clone();
        event.waitUntil(caches.open(cacheName).then(cache => cache.put(request, copy)));
      }
      return response;
    } catch (unreachable) {
      // The address's choices (?open=...) do not change the files.
      const kept = await caches.match(request, { ignoreSearch: true });
      if (kept) return kept;
      throw unreachable;
    }
  })());
});
