// The player's data lives in the browser's IndexedDB. /data is filled from it before the game
// starts, and copied back to it after every file the game writes there (Module.hoophopPersist,
// called by the game), so a reload or a closed tab loses nothing.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('hoophop-data');
  FS.syncfs(true, function (err) {
    // A store that cannot be read is never written over: the game plays with its progress not
    // kept, and tells the player so, as the desktop does with a save it cannot read.
    if (err) {
      Module.hoophopStoreFailed = true;
      console.error('hoophop: the saved data could not be read from the browser: ' + err);
    }
    removeRunDependency('hoophop-data');
  });
});

(function () {
  // One copy at a time: files written while one runs are copied by one more run after it.
  var running = false, again = false;
  Module.hoophopPersist = function () {
    if (Module.hoophopStoreFailed) return;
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

Module.hoophopFrames = 0;
Module.hoophopDone = false;
Module.hoophopSummary = function () {
  return UTF8ToString(Module._hoophop_summary());
};
