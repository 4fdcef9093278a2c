// The page around the game, inlined into index.html so it runs at the first paint: it starts
// every download at once (the game's code, its physics and its fonts), shows their progress on
// the loading screen, makes sure only one tab plays with the save, and turns any failure into a
// message a player can read instead of a black page. What the game and a test can use:
//   Module.hoophopFail(text, retry)  show a problem; the run reads as finished with status 1
//   Module.hoophopFirstFrame()       the game drew its first frame: the loading screen goes
//   Module.hoophopOwner              resolves once this tab owns the save
//   Module.hoophopSaveGiven          true once another tab has taken the save over
var Module = (function () {
  'use strict';
  // Bytes of each file before compression, written in by the build; the bar fills as they come.
  var sizes = /*HOOPHOP_SIZES*/ {};
  var total = 0, fetched = 0;
  var byId = function (id) { return document.getElementById(id); };
  var bar = byId('hh-bar'), loading = byId('hh-loading');

  var M = {
    canvas: byId('canvas'),
    print: function (text) { console.log(text); },
    printErr: function (text) {
      // The game's own complaints start so; the last one explains a failed start.
      if (/^hoophop: /.test(text)) M.hoophopLastError = text.slice(9);
      console.warn(text);
    },
    hoophopFrames: 0,
    hoophopDone: false,
    hoophopSaveGiven: false,
  };

  function progress(bytes) {
    fetched += bytes;
    if (bar && total > 0) bar.style.width = Math.min(100, (100 * fetched) / total).toFixed(1) + '%';
  }

  function finish(status) {
    if (M.hoophopDone) return;
    M.hoophopExitCode = status;
    M.hoophopDone = true;
  }

  // One message box serves every problem; `retry` adds a button that loads the page again,
  // `plain` a link to the page without the query's options.
  function show(title, text, buttons) {
    if (loading) loading.hidden = true;
    byId('hh-title').textContent = title;
    byId('hh-text').textContent = text;
    byId('hh-retry').hidden = !buttons.retry;
    byId('hh-plain').hidden = !buttons.plain;
    byId('hh-here').hidden = !buttons.here;
    byId('hh-box').hidden = false;
    M.canvas.style.visibility = 'hidden';
  }

  M.hoophopFail = function (text, retry) {
    if (M.hoophopDone) return;
    console.error('hoophop: ' + text);
    show('Hoop Hop cannot start', text, { retry: retry !== false });
    if (M.pauseMainLoop) M.pauseMainLoop();
    finish(1);
  };

  // A link whose options are wrong: say which, and offer the game without them.
  M.hoophopBadLink = function (text) {
    console.error('hoophop: ' + text);
    show('This link does not open the game', text.replace(/--([a-z-]+)/g, '$1') + '.', { plain: true });
    finish(2);
  };

  M.hoophopFirstFrame = function () {
    if (loading) loading.hidden = true;
    // Kept for offline play once the game runs, so the copy never competes with the first
    // visit's downloads.
    if ('serviceWorker' in navigator && location.protocol != 'file:') {
      setTimeout(function () {
        navigator.serviceWorker.register('sw.js').catch(function (e) {
          console.warn('hoophop: the game cannot be kept for offline play here (' + e + ')');
        });
      }, 1000);
    }
  };

  // When the game's code and physics were in and its start began, for the load figures.
  M.onRuntimeInitialized = function () { M.hoophopStartMs = performance.now(); };

  M.onAbort = function (what) {
    M.hoophopFail('The game stopped (' + what + '). Loading it again usually helps.');
  };

  // A download that counts its bytes as they arrive; a missing file is a failure of its own.
  function fetchCounted(name) {
    total += sizes[name] || 0;
    return fetch(name).then(function (response) {
      if (!response.ok) throw new Error(name + ' could not be downloaded (' + response.status + ')');
      if (!response.body || typeof TransformStream == 'undefined') {
        return response.clone().arrayBuffer().then(function (b) { progress(b.byteLength); return response; });
      }
      var counter = new TransformStream({
        transform: function (chunk, out) { progress(chunk.byteLength); out.enqueue(chunk); },
      });
      return new Response(response.body.pipeThrough(counter), { headers: response.headers });
    });
  }
  function failedDownload(error) {
    var text = String((error && error.message) || error);
    if (!/could not be downloaded/.test(text)) text = 'The game could not be downloaded (' + text + ')';
    M.hoophopFail(text + '. Check the connection and try again.');
    throw error;
  }

  // A module compiled while it streams in; the game's code hands it its imports later.
  function compile(name) {
    var response = fetchCounted(name);
    var compiled = WebAssembly.compileStreaming
      ? WebAssembly.compileStreaming(response)
      : response.then(function (r) { return r.arrayBuffer(); }).then(WebAssembly.compile);
    compiled.catch(failedDownload);
    return function (imports, receive) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
      }).catch(function (e) { M.hoophopFail('The game could not start its code (' + e + ').'); });
      return {};
    };
  }

  // A frame sandboxed without its own site's origin may not fetch the game's files or keep a
  // save: the player is told where to open it instead.
  if (self.origin === 'null') {
    show('Hoop Hop cannot run in this frame', 'The site that shows it here gives the game no access to its own files. Open ' +
      location.href.split('?')[0] + ' in a tab of its own to play.', {});
    finish(1);
    return M;
  }
  if (typeof WebAssembly != 'object') {
    show('Hoop Hop cannot start', 'This browser cannot run the game (it has no WebAssembly). A newer browser can.', {});
    finish(1);
    return M;
  }

  // Every file the first frame needs starts downloading now, side by side.
  M.instantiateWasm = compile('index.wasm');
  var box2dWasm = compile('Box2D.wasm');
  M.hhBox2DLoading = new Promise(function (ok, fail) {
    var script = document.createElement('script');
    script.src = 'Box2D.js';
    script.async = true;
    total += sizes['Box2D.js'] || 0;
    script.onload = function () {
      progress(sizes['Box2D.js'] || 0);
      Box2D({ instantiateWasm: box2dWasm }).then(ok, fail);
    };
    script.onerror = function () { fail(new Error('Box2D.js could not be downloaded')); };
    document.head.appendChild(script);
  });
  M.hhBox2DLoading.catch(failedDownload);
  M.hhFonts = Promise.all(['fonts/DejaVuSans.ttf', 'fonts/DejaVuSans-Bold.ttf'].map(function (name) {
    return fetchCounted(name).then(function (r) { return r.arrayBuffer(); }).then(function (b) {
      return { path: '/' + name, bytes: new Uint8Array(b) };
    });
  }));
  M.hhFonts.catch(failedDownload);
  // The game's own script is the page's other <script>: its size counts once it is in, and a
  // failure to fetch it is reported like the rest.
  total += sizes['index.js'] || 0;
  document.addEventListener('load', function (e) {
    if (e.target.tagName == 'SCRIPT' && /index\.js$/.test(e.target.src)) progress(sizes['index.js'] || 0);
  }, true);
  document.addEventListener('error', function (e) {
    if (e.target.tagName == 'SCRIPT' && /index\.js$/.test(e.target.src)) failedDownload(new Error('index.js could not be downloaded'));
  }, true);
  window.addEventListener('error', function (e) {
    if (!M.calledRun && !M.hoophopDone) M.hoophopFail('The game stopped while starting (' + e.message + ').');
  });

  byId('hh-retry').onclick = function () { location.reload(); };
  byId('hh-plain').href = location.pathname;

  // ---- One tab owns the save. The owner holds a lock for as long as it plays; a second tab
  // waits with a button, and its click asks the owner to write what it has and let go first.
  var LockName = 'hoophop-save';
  var channel = null;
  try {
    channel = typeof BroadcastChannel != 'undefined' ? new BroadcastChannel(LockName) : null;
  } catch (e) {
    channel = null; // an opaque origin has no channel; it has no store to share either
  }
  var owned, release = null;
  M.hoophopOwner = new Promise(function (ok) { owned = ok; });
  // Without Web Locks each tab has a claim, stamped when this script runs; the earlier one (ties:
  // a random draw) wins, so a tab that has been playing always wins against a newcomer.
  var claim = [Date.now(), Math.random()];
  var tookUnasked = false; // took the save when no other tab answered in time
  function before(other) {
    return Array.isArray(other) && (other[0] < claim[0] || (other[0] == claim[0] && other[1] < claim[1]));
  }
  var TakeKey = 'hoophop-take-save';

  function own(releaseFn) {
    release = releaseFn;
    owned();
  }

  // Called on the owner when another tab takes the save: the last writes go out, the game
  // stops for good, and only then is the lock given up.
  function giveUp(done) {
    if (M.hoophopSaveGiven) return done();
    if (M.pauseMainLoop) M.pauseMainLoop();
    if (M.hoophopSetAudio) M.hoophopSetAudio(false);
    var wait = function () {
      if (M.hoophopPersisting && M.hoophopPersisting()) return setTimeout(wait, 20);
      M.hoophopSaveGiven = true;
      showOtherTab();
      done();
    };
    if (M.hoophopPersist && M.calledRun) M.hoophopPersist();
    wait();
  }

  function showOtherTab() {
    show('Hoop Hop is open in another tab', 'Your progress stays with that tab. Play here instead, and the other tab lets go of it first.', { here: true });
  }

  function requestLock(ifAvailable) {
    return navigator.locks.request(LockName, { ifAvailable: ifAvailable }, function (lock) {
      if (!lock) return showOtherTab();
      return new Promise(function (letGo) { own(letGo); });
    });
  }

  // Takes the save from the tab that has it: that tab hears the request, writes and lets go.
  function takeOver() {
    byId('hh-here').disabled = true;
    if (M.hoophopSaveGiven || M.calledRun) {
      // this page's run is over; a fresh one takes the save as it loads
      try { sessionStorage.setItem(TakeKey, '1'); } catch (e) { /* a reload asks again */ }
      return location.reload();
    }
    if (channel) channel.postMessage({ take: true });
    if (navigator.locks) {
      requestLock(false);
    } else {
      // without locks the owner answers "released" once it has let go; a tab gone without
      // answering holds nothing
      var timer = setTimeout(function () { own(null); }, 3000);
      channel.onmessage = function (e) {
        if (e.data && e.data.released) { clearTimeout(timer); listenAsOwner(); own(null); }
      };
    }
    byId('hh-box').hidden = true;
    if (loading) loading.hidden = false;
  }
  byId('hh-here').onclick = takeOver;

  function listenAsOwner() {
    if (!channel) return;
    channel.onmessage = function (e) {
      if (e.data && e.data.take) {
        giveUp(function () {
          if (release) release();
          channel.postMessage({ released: true });
        });
      } else if (e.data && !M.hoophopSaveGiven) {
        // Messages slower than the wait let two tabs opened together both take the save; the
        // later one hands it over as soon as it hears the other, before either has played much.
        var other = e.data.who || e.data.mine || e.data.claim;
        if (tookUnasked && before(other)) return giveUp(function () {});
        if (e.data.who) channel.postMessage({ mine: claim });
      }
    };
  }

  var taking = false;
  try {
    taking = sessionStorage.getItem(TakeKey) == '1';
    sessionStorage.removeItem(TakeKey);
  } catch (e) {
    taking = false;
  }
  M.hoophopOwner.then(listenAsOwner);
  if (navigator.locks && navigator.locks.request) {
    try {
      if (taking) {
        if (channel) channel.postMessage({ take: true });
        requestLock(false);
      } else {
        requestLock(true);
      }
    } catch (e) {
      own(null); // an opaque origin: no lock and no store to guard
    }
  } else if (channel && !taking) {
    // Without locks: an owner answers "mine" at once. Tabs opened together are all still asking
    // when the others ask, so each answers with its own claim and the earlier-opened tab keeps
    // the save; otherwise both would take it and write over each other.
    var answered = false;
    var yieldTo = function () {
      if (answered) return;
      answered = true;
      showOtherTab();
    };
    channel.onmessage = function (e) {
      if (!e.data || answered) return;
      if (e.data.mine) return yieldTo();
      if (e.data.who) channel.postMessage({ claim: claim });
      if (before(e.data.who) || before(e.data.claim)) yieldTo();
    };
    channel.postMessage({ who: claim });
    setTimeout(function () {
      if (answered) return;
      tookUnasked = true;
      own(null);
    }, 250);
  } else if (channel) {
    byId('hh-here').hidden = true;
    takeOver();
  } else {
    own(null);
  }

  return M;
})();
