// The data folder's copy on IndexedDB, for hexfill's browser build (web_store_sync.cpp).
//
// The folder is emscripten's IDBFS: files in memory, one IndexedDB database named after the folder
// with one record per file. IDBFS reads the records back at start. Its own write-back (syncfs) first
// reads the database to find what changed, so a write reaches IndexedDB only a few round trips after
// it was made, and a browser closed meanwhile loses it. Here every change goes out at once instead:
// the files that changed since the last write-back are put in one transaction started in the same
// task as the change, in the records IDBFS reads (so saves of earlier builds load, and these load in
// them). One transaction is all or nothing, and the store never stands between two of its writes at
// the end of a task, so IndexedDB always holds a whole store.
//
// Before any of it, the page takes the game's lock (navigator.locks): a second tab of the game on
// the same origin is refused before it reads or writes anything. The browser frees the lock when the
// tab that holds it goes, however it goes.
mergeInto(LibraryManager.library, {
  $hexfillStore__deps: ['$FS', '$IDBFS', '$MEMFS', '$PATH'],
  $hexfillStore: {
    LOCK: 'hexfill-game',
    // A tab being reloaded lets the lock go a moment after its successor asks for it.
    LOCK_WAIT_MS: 1500,
    mount: null,      // the folder's mount; its mountpoint names the database
    db: null,         // the open database, once read back
    written: {},      // path -> what the folder's entry was at its last write-back
    rewriteAll: false,  // a write-back failed: the next one puts every file again
    completed: 0,
    failed: 0,

    // Every file and folder under the mount, with what tells a change (time, size, mode).
    entries: function() {
      var found = {};
      var check = [hexfillStore.mount.mountpoint];
      while (check.length) {
        var dir = check.pop();
        FS.readdir(dir).forEach(function(name) {
          if (name === '.' || name === '..') return;
          var path = PATH.join2(dir, name);
          var stat = FS.stat(path);
          if (FS.isDir(stat.mode)) check.push(path);
          found[path] = stat.mtime.getTime() + ':' + stat.size + ':' + stat.mode;
        });
      }
      return found;
    },

    // A file's or folder's record, as IDBFS keeps it.
    record: function(path) {
      var stat = FS.stat(path);
      if (FS.isDir(stat.mode)) return {'timestamp': stat.mtime, 'mode': stat.mode};
      var node = FS.lookupPath(path).node;
      return {'timestamp': stat.mtime, 'mode': stat.mode, 'contents': MEMFS.getFileDataAsTypedArray(node)};
    },

    // Puts what changed since the last write-back. `durable` is for the page going away: every
    // file goes (a change made in the same millisecond as the last write-back, at the same size,
    // would not show), and IndexedDB is asked to have it on the disk before it reports the write
    // done; otherwise the operating system's copy is enough (it outlives the browser's process).
    // Returns whether anything was written.
    writeBack: function(durable) {
      if (!hexfillStore.db) return false;
      var now = hexfillStore.entries();
      var puts = Object.keys(now).filter(function(path) {
        return durable || hexfillStore.rewriteAll || hexfillStore.written[path] !== now[path];
      });
      var removes = Object.keys(hexfillStore.written).filter(function(path) { return !(path in now); });
      if (!puts.length && !removes.length) return false;
      var transaction;
      try {
        transaction = hexfillStore.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite',
                                                  {durability: durable ? 'strict' : 'relaxed'});
        var records = transaction.objectStore(IDBFS.DB_STORE_NAME);
        // Folders before the files in them; files before the folders that held them.
        puts.sort().forEach(function(path) { records.put(hexfillStore.record(path), path); });
        removes.sort().reverse().forEach(function(path) { records.delete(path); });
      } catch (e) {
        hexfillStore.fail(e);
        if (transaction) try { transaction.abort(); } catch (ignored) {}
        return false;
      }
      hexfillStore.written = now;
      hexfillStore.rewriteAll = false;
      transaction.oncomplete = function() { ++hexfillStore.completed; };
      transaction.onabort = function() { hexfillStore.fail(transaction.error); };
      // Sent now rather than when the task ends: the page may be going away.
      if (transaction.commit) transaction.commit();
      return true;
    },

    fail: function(error) {
      ++hexfillStore.failed;
      // What IndexedDB holds is still whole, but older than the folder: all of it goes again.
      hexfillStore.rewriteAll = true;
      err('The saved data could not be written to IndexedDB: ' + error);
    },
  },

  hexfill_store_open__deps: ['$hexfillStore'],
  hexfill_store_open: function(folderText) {
    var folder = UTF8ToString(folderText);
    var loaded = function(error) {
      if (error) err('The saved data could not be read from IndexedDB: ' + error);
      if (hexfillStore.mount) {
        hexfillStore.written = hexfillStore.entries();
        IDBFS.getDB(hexfillStore.mount.mountpoint, function(dbError, db) {
          if (dbError) err('The saved data cannot be written to IndexedDB: ' + dbError);
          hexfillStore.db = db || null;
          if (hexfillStore.db) {
            // Another build's page upgrading the database closes this connection: say so once.
            hexfillStore.db.onversionchange = function() {
              hexfillStore.db.close();
              hexfillStore.db = null;
              err('The saved data is no longer written: a newer page of the game took its database');
            };
          }
          Module['_hexfill_web_store_loaded']();
        });
      } else {
        Module['_hexfill_web_store_loaded']();
      }
    };
    var start = function() {
      try {
        FS.mkdirTree(folder);
      } catch (e) {
        // there already
      }
      try {
        FS.mount(IDBFS, {}, folder);
        hexfillStore.mount = FS.lookupPath(folder).node.mount;
      } catch (e) {
        loaded(e);
        return;
      }
      FS.syncfs(true, loaded);
    };
    var refuse = function() {
      console.log('hexfill: refused, the game is open in another tab');
      if (Module['onFailure'])
        Module['onFailure']('hexfill is already open in another tab or window of this browser. ' +
                            'Close it there, then reload this page.');
    };
    if (!navigator.locks) {
      err('No guard against a second tab of the game: this browser has no navigator.locks');
      start();
      return;
    }
    var giveUp = new AbortController();
    var timer = setTimeout(function() { giveUp.abort(); }, hexfillStore.LOCK_WAIT_MS);
    var granted = false;
    navigator.locks
        .request(hexfillStore.LOCK, {mode: 'exclusive', signal: giveUp.signal}, function() {
          clearTimeout(timer);
          granted = true;
          start();
          // Held for as long as the page lives.
          return new Promise(function() {});
        })
        .catch(function(error) {
          if (granted) {
            err('The saved data could not be opened: ' + error);
          } else if (error && error.name === 'AbortError') {
            refuse();
          } else {
            err('No guard against a second tab of the game: ' + error);
            start();
          }
        });
  },

  hexfill_store_write_back__deps: ['$hexfillStore'],
  hexfill_store_write_back: function(durable) {
    return hexfillStore.writeBack(!!durable) ? 1 : 0;
  },

  hexfill_store_completed__deps: ['$hexfillStore'],
  hexfill_store_completed: function() {
    return hexfillStore.completed;
  },

  hexfill_store_failed__deps: ['$hexfillStore'],
  hexfill_store_failed: function() {
    return hexfillStore.failed;
  },
});
