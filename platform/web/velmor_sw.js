// The page's service worker: it keeps every file of one version of the page in a cache of that
// version, answers from there first, and takes over from an older version only when the player
// asks for it (or when no page of the game is open any more), so that no game is replaced while
// it is played. scripts/build_web.sh fills in the version and the files.
'use strict';

var VERSION = '@VELMOR_VERSION@';
var FILES = @VELMOR_CACHED@;
var CACHE = 'velmor-' + VERSION;
var PAGE = 'velmor.html';

self.addEventListener('install', function (event) {
  // Everything at once, or the version is not installed at all: a half-kept page would fail
  // offline. A file whose name carries its hash is the same wherever it comes from, so the
  // browser's cache may give it (the page has just fetched it); every other file is asked for
  // again, which its validator makes cheap when it has not changed.
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (file) {
      return new Request(file, { cache: /-[0-9a-f]{12}\.[a-z]+$/.test(file) ? 'default' : 'no-cache' });
    }));
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('velmor-') === 0 && name !== CACHE;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

self.addEventListener('message', function (event) {
  if (event.data && event.data.type === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // Every address of the page itself (the folder, velmor.html, with or without ?classic) is the
  // kept page of this version.
  var scope = new URL(self.registration.scope);
  var isPage = request.mode === 'navigate' && (url.pathname === scope.pathname || url.pathname === scope.pathname + PAGE);
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(isPage ? PAGE : request, { ignoreSearch: isPage }).then(function (kept) {
      return kept || fetch(request);
    });
  }));
});
