// The page's side of the save store, run inside velmoro.js (so it sees FS and IDBFS):
// - one tab at a time owns the store: a second tab says the game is open elsewhere, writes
//   nothing, and takes over once the first is closed (Web Locks; a BroadcastChannel where the
//   page is not a secure context, as on a phone reaching a machine of its network over http);
// - the store folder /data is the browser's IndexedDB, read before the game starts; without
//   IndexedDB the game plays from memory and the page says progress is not kept;
// - each save is written to IndexedDB in one transaction issued in the turn of the save (no read
//   of what IndexedDB holds first), and when the page is hidden or left every file is written
//   again at once, so a close right after a save does not lose it;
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

// Writes the store's files to IndexedDB in one transaction, issued now: those changed since the
// last write (all of them when `all`), and deletes those gone. The tab owns the store, so
// IndexedDB holds what this tab last wrote and nothing needs reading first.
velmoroStore.written = {};   // path -> modification time last written
velmoroStore.write = function (all, callback) {
  var db = IDBFS.dbs[velmoroStore.dir];
  if (!db) { if (callback) callback(null); return; }
  try {
    var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    var seen = {};
    var walk = function (path) {
      FS.readdir(path).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var child = path + '/' + name;
        var stat = FS.stat(child);
        seen[child] = true;
        if (all || velmoroStore.written[child] !== stat.mtime.getTime()) {
          IDBFS.loadLocalEntry(child, function (err, entry) {
            if (err) return;
            store.put(entry, child);
            velmoroStore.written[child] = stat.mtime.getTime();
          });
        }
        if (FS.isDir(stat.mode)) walk(child);
      });
    };
    walk(velmoroStore.dir);
    Object.keys(velmoroStore.written).forEach(function (path) {
      if (!seen[path]) { store.delete(path); delete velmoroStore.written[path]; }
    });
    if (callback) {
      tx.oncomplete = function () { callback(null); };
      tx.onerror = function () { callback(tx.error || 'write failed'); };
    }
    // Committed without waiting for the page's next turn, which a closing page may not get
    if (tx.commit) tx.commit();
  } catch (e) {
    if (callback) callback(e); else console.error('save: writing the store to browser storage failed: ' + e);
  }
};

// The store's write-back after each save goes through FS.syncfs(false): once this tab owns the
// store it is a direct write, so the save reaches IndexedDB in the turn it was made
velmoroStore.hookSync = function () {
  var syncfs = FS.syncfs;
  FS.syncfs = function (populate, callback) {
    if (typeof populate === 'function') { callback = populate; populate = false; }
    if (populate || !velmoroStore.persistent) return syncfs.call(FS, populate, callback);
    velmoroStore.write(false, callback);
  };
};

// Leaving or hiding the page: everything, at once
velmoroStore.flush = function () {
  if (velmoroStore.owned && velmoroStore.persistent) velmoroStore.write(true, null);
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
      var known = function (path) {
        FS.readdir(path).forEach(function (name) {
          if (name === '.' || name === '..') return;
          var stat = FS.stat(path + '/' + name);
          velmoroStore.written[path + '/' + name] = stat.mtime.getTime();
          if (FS.isDir(stat.mode)) known(path + '/' + name);
        });
      };
      known(velmoroStore.dir);
      velmoroStore.hookSync();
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
