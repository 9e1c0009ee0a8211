// Keeps the page's own files, so that once loaded it opens offline: each is
// asked of the server first (a new version is taken at once), and the kept
// copy serves when the server cannot be reached.
var kept = 'skelmira';
var files = ['index.html', 'skelmira.css', 'skelmira-page.js', 'skelmira.js', 'skelmira.wasm',
             'skelmira.webmanifest', 'skelmira-32.png', 'skelmira-192.png', 'skelmira-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(kept).then(function (cache) { return cache.addAll(files); })
                    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET')
    return;
  event.respondWith(fetch(event.request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(kept).then(function (cache) { cache.put(event.request, copy); });
    }
    return response;
  }).catch(function () {
    return caches.match(event.request, {ignoreSearch: true}).then(function (found) {
      // The page's own address ("/") is its index.
      return found || (event.request.mode === 'navigate' ? caches.match('index.html') : Response.error());
    });
  }));
});
