// The player's data lives in the browser's IndexedDB. /data is filled from it before the game
// starts, and copied back to it after every file the game writes there (Module.hoophopPersist,
// called by the game), so a reload or a closed tab loses nothing. Only the tab that owns the
// save (web/page.js) reads it, and it stops writing once another tab has taken it over.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  addRunDependency('hoophop-data');
  function usable() {
    try {
      return typeof indexedDB != 'undefined' && !!indexedDB;
    } catch (e) {
      return false; // a frame that may not touch storage at all
    }
  }
  // A store that cannot be read is never written over, and a browser without one keeps
  // nothing: either way the game plays with its progress not kept, and tells the player so.
  function notKept(why) {
    Module.hoophopStoreFailed = true;
    console.error('hoophop: ' + why + '; progress is not kept this time');
    removeRunDependency('hoophop-data');
  }
  (Module.hoophopOwner || Promise.resolve()).then(function () {
    if (!usable()) return notKept('this browser gives the page no IndexedDB');
    FS.mount(IDBFS, {}, '/data');
    FS.syncfs(true, function (err) {
      if (err) return notKept('the saved data could not be read from the browser: ' + err);
      removeRunDependency('hoophop-data');
    });
  });
});

// The fonts the first frame needs come with the page's other downloads (web/page.js); fonts
// for rarer letters come when a text asks for them (Module.fontNeeded).
Module.preRun.push(function () {
  if (!Module.hhFonts) return;
  addRunDependency('hoophop-fonts');
  Module.hhFonts.then(function (fonts) {
    FS.mkdirTree('/fonts');
    fonts.forEach(function (f) { FS.writeFile(f.path, f.bytes); });
    removeRunDependency('hoophop-fonts');
  }, function () { /* the page has said so */ });
});

// A text needs a letter no font at hand has (engine/system_web.cpp): kana, Hangul and Chinese
// characters come from the CJK subset, anything else from the whole DejaVu, which replaces the
// cut one. Each file is asked for once; the game draws its texts again when one is in.
(function () {
  var asked = {};
  function isCjk(cp) {
    return (cp >= 0x1100 && cp <= 0x11ff) || (cp >= 0x2e80 && cp <= 0x9fff) ||
      (cp >= 0xac00 && cp <= 0xd7af) || (cp >= 0xf900 && cp <= 0xfaff) || (cp >= 0xff00 && cp <= 0xffef);
  }
  Module.fontNeeded = function (cp) {
    var names = isCjk(cp) ? ['wqy-microhei-subset.ttf'] : ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf'];
    var wanted = names.filter(function (n) { return !asked[n]; });
    if (!wanted.length) return;
    wanted.forEach(function (n) { asked[n] = true; });
    Promise.all(wanted.map(function (name) {
      return fetch('fonts/more/' + name).then(function (r) {
        if (!r.ok) throw new Error(name + ': ' + r.status);
        return r.arrayBuffer();
      }).then(function (bytes) { FS.writeFile('/fonts/' + name, new Uint8Array(bytes)); });
    })).then(function () {
      Module._hoophop_fonts_changed();
    }, function (e) {
      console.warn('hoophop: a font for some letters could not be downloaded (' + e + '); they show as boxes');
    });
  };
})();

(function () {
  // One copy at a time: files written while one runs are copied by one more run after it.
  var running = false, again = false;
  Module.hoophopPersist = function () {
    if (Module.hoophopStoreFailed || Module.hoophopSaveGiven) return;
    if (running) {
      again = true;
      return;
    }
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) console.error('hoophop: the save could not be kept in the browser: ' + err);
      if (again) {
        again = false;
        Module.hoophopPersist();
      }
    });
  };
  Module.hoophopPersisting = function () {
    return running || again;
  };
})();

Module.hoophopFrames = Module.hoophopFrames || 0;
Module.hoophopDone = Module.hoophopDone || false;
Module.hoophopSummary = function () {
  return UTF8ToString(Module._hoophop_summary());
};

// The replay of the run so far (the desktop plays it with --replay FILE). F9 downloads it, so a
// player can send it with a bug report; ?record=1 plays on fixed frames, which keeps it small.
Module.hoophopReplay = function () {
  return UTF8ToString(Module._hoophop_replay());
};
Module.hoophopDownloadReplay = function () {
  const text = Module.hoophopReplay();
  if (!text) return false;
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type: 'application/x-ndjson' }));
  link.download = 'hoophop-replay-' + new Date().toISOString().replace(/[:.]/g, '-') + '.jsonl';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
  return true;
};
window.addEventListener('keydown', function (e) {
  if (e.key !== 'F9' || e.repeat) return;
  e.preventDefault();
  Module.hoophopDownloadReplay();
});
