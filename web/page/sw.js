// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Keeps every file of the page on the device at the first visit, so it works with no network
// afterwards. The build fills in the file list and a version made from their content. It
// answers only the page's own files: a host may hold other pages in this folder or around it,
// and those (and their 404s) go to the network as if there were no worker.
'use strict';

const kVersion = '@VERSION@';
const kFiles = @FILES@;
// One cache per folder the page is served from, so two copies on one host keep their own: a
// new build installs beside its folder's old cache and drops that once active.
const kScope = self.registration.scope;
const kCache = `${kVersion} ${kScope}`;
const kOwnCache = /^quorvash-[0-9a-f]{16}( (.*))?$/;
const kPage = new URL('./', kScope).href;
const kPageFile = new URL('index.html', kScope).href;
const kOwnFiles = new Set(kFiles.map((file) => new URL(file, kScope).href));

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(kCache)
      .then((cache) => cache.addAll(kFiles))
      .then(() => self.skipWaiting()),
  );
});

// An older cache of this folder: named for this scope, or, from builds that named caches by
// version alone, one that holds this folder's page.
async function isOldCacheOfThisFolder(name) {
  const own = kOwnCache.exec(name);
  if (!own || name === kCache) {
    return false;
  }
  if (own[2] !== undefined) {
    return own[2] === kScope;
  }
  return (await (await caches.open(name)).match(kPage)) !== undefined;
}

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.map(async (name) => {
        if (await isOldCacheOfThisFolder(name)) {
          await caches.delete(name);
        }
      })))
      .then(() => self.clients.claim()),
  );
});

// The page's files from the cache first; the page itself whatever its query (?seed=...), as
// its state lives there. Anything else is not ours to answer.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') {
    return;
  }
  const url = new URL(event.request.url);
  url.hash = '';
  const bare = url.origin + url.pathname;
  const page = bare === kPage || bare === kPageFile;
  if (!page && !kOwnFiles.has(url.href)) {
    return;
  }
  event.respondWith(
    caches
      .open(kCache)
      .then((cache) => cache.match(page ? bare : event.request, { ignoreSearch: page }))
      .then((hit) => hit || fetch(event.request)),
  );
});
