// Loads Box2D (the npm package box2d-wasm, a WebAssembly module of its own) before the game's
// main runs: the first scene builds bodies at once. engine/physics_web.cpp finds it in
// Module.hhBox2D. Its two files, Box2D.js and Box2D.wasm, sit next to the game's own: beside
// index.html in the browser, beside the program's .js under node. The game's page starts their
// download with its own first thing (Module.hhBox2DLoading), so it is not held up until the
// game's code has arrived.
Module["preRun"] = [].concat(Module["preRun"] || []);
Module["preRun"].push(function () {
  addRunDependency("box2d");
  function ready(box2d) {
    Module["hhBox2D"] = box2d;
    removeRunDependency("box2d");
  }
  // The game cannot start without its physics: the page says so and reads as finished, so a
  // test waiting for it stops at once.
  function failed(error) {
    if (Module["hoophopFail"]) return Module["hoophopFail"]("The game's physics could not be loaded (" + error + ").");
    Module["hoophopExitCode"] = 1;
    Module["hoophopDone"] = true;
    abort("Box2D could not be loaded: " + error);
  }
  if (typeof process === "object" && process.versions && process.versions.node) {
    // Node's fetch takes no file path, so the module is handed its bytes.
    var dir = __dirname + "/";
    var factory = require(dir + "Box2D.js");
    factory({ wasmBinary: require("fs").readFileSync(dir + "Box2D.wasm") }).then(ready, failed);
    return;
  }
  if (Module["hhBox2DLoading"]) {
    Module["hhBox2DLoading"].then(ready, failed);
    return;
  }
  var script = document.createElement("script");
  script.src = "Box2D.js";
  script.onload = function () {
    Box2D().then(ready, failed);
  };
  script.onerror = function () {
    failed("Box2D.js did not load");
  };
  document.head.appendChild(script);
});
