// The page's service worker: every file of the page is kept in a cache when it is installed and
// each time the network gives it again, so that a visit without a network gets the last copy.
// The network comes first, so that a new version is seen as soon as it is served. Every file it
// gives carries the headers that isolate the page from other sites (which a plain static server
// does not send), so that the browser lets the program have threads.
"use strict";
var CACHE = "vgafractals";
var FILES = ["./", "index.html", "page.js", "vgafractals.js", "vgafractals.wasm",
             "vgafractals-mt.js", "vgafractals-mt.wasm", "vgafractals-mt.worker.js",
             "manifest.webmanifest", "icon-192.png", "icon-512.png"];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
                    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(self.clients.claim());
});

function isolating(response) {
  if (!response || response.type === "error" || response.type === "opaque" || response.status === 0)
    return response;
  var headers = new Headers(response.headers);
  headers.set("Cross-Origin-Opener-Policy", "same-origin");
  headers.set("Cross-Origin-Embedder-Policy", "require-corp");
  return new Response(response.body, { status: response.status, statusText: response.statusText,
                                       headers: headers });
}

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(CACHE).then(function (cache) { cache.put(request, copy); });
    }
    return isolating(response);
  }).catch(function () {
    // The address's query (a picture's keys) is the page's own business: the file is the same.
    return caches.match(request, { ignoreSearch: true }).then(function (kept) {
      return kept ? isolating(kept) : Response.error();
    });
  }));
});
