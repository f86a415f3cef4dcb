// The page's offline copy: installed, it caches every file of this build
// under a name that changes with their content; a new build's worker
// fills its own cache, takes over and deletes the older ones. The page
// itself comes from the network while there is one (so a new build is
// seen at once), else from the cache; every other file is named by its
// content and so comes from the cache whenever it is there.
var VERSION = @VERSION@;
var FILES = @FILES@;

self.addEventListener('install', function(e) {
    e.waitUntil(caches.open(VERSION).then(function(cache) { return cache.addAll(FILES); }).then(function() {
        return self.skipWaiting();
    }));
});

self.addEventListener('activate', function(e) {
    e.waitUntil(caches.keys().then(function(keys) {
        return Promise.all(keys.filter(function(k) { return k.indexOf('zeltox-') == 0 && k != VERSION; })
                               .map(function(k) { return caches.delete(k); }));
    }).then(function() { return self.clients.claim(); }));
});

self.addEventListener('fetch', function(e) {
    var req = e.request;
    if (req.method != 'GET' || new URL(req.url).origin != location.origin) return;
    if (req.mode == 'navigate') {
        e.respondWith(fetch(req).catch(function() {
            return caches.open(VERSION).then(function(cache) { return cache.match('./'); }).then(function(r) {
                return r || Response.error();
            });
        }));
        return;
    }
    e.respondWith(caches.match(req, {ignoreSearch: true}).then(function(r) { return r || fetch(req); }));
});
