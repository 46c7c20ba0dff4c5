// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Keeps every file of the page on the device at the first visit, so it works with no network
// afterwards. The build fills in the file list and a cache name made from their content: a new
// build installs beside the old cache and drops it once active.
'use strict';

const kCache = '@CACHE@';
const kFiles = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(kCache)
      .then((cache) => cache.addAll(kFiles))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('quorvash-') && k !== kCache).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

// From the cache first; the page itself whatever its query (?seed=...), as its state lives there.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') {
    return;
  }
  const page = event.request.mode === 'navigate';
  event.respondWith(
    caches
      .open(kCache)
      .then((cache) => cache.match(page ? './' : event.request, { ignoreSearch: page }))
      .then((hit) => hit || fetch(event.request)),
  );
});
