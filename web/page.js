// The page's side of the save store, run inside velmoro.js (so it sees FS and IDBFS):
// - one tab at a time owns the store: a second tab says the game is open elsewhere, writes
//   nothing, and takes over once the first is closed (Web Locks; a BroadcastChannel where the
//   page is not a secure context, as on a phone reaching a machine of its network over http);
// - the store folder /data is the browser's IndexedDB, read before the game starts; without
//   IndexedDB the game plays from memory and the page says progress is not kept;
// - when the page is hidden or left, every file of the store is written to IndexedDB at once, in
//   one transaction, so the last save before a close is not lost to a sync still under way;
// - the browser is asked to keep the storage (persistent, not evicted under pressure).
var velmoroStore = {
  dir: '/data',
  lockName: 'velmoro-store',
  owned: false,
  channel: null,
};

// Calls then() once this tab owns the store, showing the "open elsewhere" message meanwhile
velmoroStore.claim = function (then) {
  var show = function (on) { if (Module.showElsewhere) Module.showElsewhere(on); };
  var own = function () {
    velmoroStore.owned = true;
    show(false);
    then();
  };
  if (navigator.locks && navigator.locks.request) {
    // Held until the page goes away: the promise never settles
    var hold = function () { own(); return new Promise(function () {}); };
    navigator.locks.request(velmoroStore.lockName, { ifAvailable: true }, function (lock) {
      if (lock) return hold();
      show(true);
      return navigator.locks.request(velmoroStore.lockName, hold);
    });
    return;
  }
  if (typeof BroadcastChannel === 'undefined') { own(); return; }
  // Without locks: ask whether a tab owns the store, and wait for its goodbye when one answers
  var channel = new BroadcastChannel(velmoroStore.lockName);
  velmoroStore.channel = channel;
  var answered = false, waiting = null;
  var ask = function () {
    answered = false;
    channel.postMessage('who-owns');
    waiting = setTimeout(function () { waiting = null; if (!answered) own(); }, 250);
  };
  channel.onmessage = function (e) {
    if (e.data === 'who-owns' && velmoroStore.owned) channel.postMessage('owned');
    else if (e.data === 'owned' && !velmoroStore.owned) { answered = true; show(true); }
    else if (e.data === 'released' && !velmoroStore.owned && !waiting) ask();
  };
  ask();
};

// Every file and folder of the store as IndexedDB holds them, written now in one transaction
velmoroStore.flush = function () {
  if (!velmoroStore.owned || !velmoroStore.persistent) return;
  var db = IDBFS.dbs[velmoroStore.dir];
  if (!db) return;
  try {
    var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    var walk = function (path) {
      FS.readdir(path).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var child = path + '/' + name;
        IDBFS.loadLocalEntry(child, function (err, entry) {
          if (err) return;
          store.put(entry, child);
          if (FS.isDir(entry.mode)) walk(child);
        });
      });
    };
    walk(velmoroStore.dir);
    // Committed without waiting for the page's next turn, which a closing page may not get
    if (tx.commit) tx.commit();
  } catch (e) {
    console.error('save: writing the store on leaving the page failed: ' + e);
  }
};

// Mounts and reads the store once this tab owns it, then calls start()
Module.openStore = function (start) {
  var hasIdb = false;
  try { hasIdb = typeof indexedDB !== 'undefined' && indexedDB !== null; } catch (e) { hasIdb = false; }
  var fallBack = function (why) {
    velmoroStore.persistent = false;
    try { FS.unmount(velmoroStore.dir); } catch (e) { /* not mounted */ }
    try { FS.mkdir(velmoroStore.dir); } catch (e) { /* already there */ }
    console.warn('save: no browser storage (' + why + '); the game is kept in memory only');
    if (Module.showNotice) {
      Module.showNotice('This browser gives the page no storage (' + why + '), so progress is not kept. ' +
                        'Open the game in a normal (not private) window, or allow this site to store data, then reload.', true);
    }
    start();
  };
  velmoroStore.claim(function () {
    if (!hasIdb) return fallBack('no IndexedDB');
    FS.mkdir(velmoroStore.dir);
    FS.mount(IDBFS, {}, velmoroStore.dir);
    FS.syncfs(true, function (err) {
      if (err) return fallBack(String(err && err.message || err));
      velmoroStore.persistent = true;
      if (navigator.storage && navigator.storage.persist) {
        navigator.storage.persist().then(function (kept) {
          console.info('save: browser storage ' + (kept ? 'is persistent' : 'may be cleared by the browser under pressure'));
        }, function () {});
      }
      start();
    });
  });
};

document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden') velmoroStore.flush();
});
window.addEventListener('pagehide', function () {
  velmoroStore.flush();
  if (velmoroStore.channel && velmoroStore.owned) velmoroStore.channel.postMessage('released');
});
