// The page around the client (lettrovex.js, built by Emscripten): the persistent files in IndexedDB, the browser's back as the
// back key, and the automation door window.lettrovexAutomation(line).
"use strict";

(function () {
  var canvas = document.getElementById("canvas");
  var status = document.getElementById("status");
  // The player's folders (preferences, the credential, the picture cache) live under HOME.
  var home = "/home/web_user";
  var syncing = false;
  var syncAgain = false;
  var changed = false;  // a file under HOME was written, moved or deleted since the last save

  function persist() {
    if (!Module.FS || !Module.IDBFS || !changed) return;
    changed = false;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn("lettrovex: saving the files failed", err);
      if (syncAgain) { syncAgain = false; persist(); }
    });
  }

  var pending = [];  // the resolvers of the door's calls, answered in order
  window.lettrovexAutomation = function (line) {
    return new Promise(function (resolve) {
      pending.push(resolve);
      Module.ccall("lettrovex_automation_line", null, ["string"], [String(line)]);
    });
  };

  // The game server is the one that served the page, as are its probe, graph and push pages.
  var origin = location.origin;
  var args = ["--automation", "--server", origin, "--probe-url", origin + "/probe",
              "--graph-url", origin + "/graph/", "--auth-url", origin + "/dialog/oauth",
              "--social-page-url", origin + "/page/lettrovex", "--push-url", origin + "/push/"];

  window.Module = {
    canvas: canvas,
    arguments: args,
    lettrovexAnswer: function (line) {
      var resolve = pending.shift();
      if (resolve) resolve(line);
    },
    preRun: [function () {
      // "?audio=silent": no sound device, as LETTROVEX_AUDIO=silent on the desktop (measurements).
      if (new URLSearchParams(location.search).get("audio") === "silent") ENV.LETTROVEX_AUDIO = "silent";
      Module.FS.mkdirTree(home);
      Module.FS.mount(Module.IDBFS, {}, home);
      // Every change of a file goes through these (the optimised runtime has no tracking hooks).
      ["write", "rename", "unlink", "rmdir", "mkdir"].forEach(function (name) {
        var original = Module.FS[name];
        if (typeof original !== "function") return;
        Module.FS[name] = function () {
          changed = true;
          return original.apply(this, arguments);
        };
      });
      Module.addRunDependency("lettrovex-files");
      Module.FS.syncfs(true, function (err) {
        if (err) console.warn("lettrovex: reading the saved files failed", err);
        Module.removeRunDependency("lettrovex-files");
      });
    }],
    onRuntimeInitialized: function () {
      status.style.display = "none";
      // Files the client changed reach IndexedDB within a second, and at once when the page goes.
      setInterval(persist, 1000);
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (text) status.textContent = text; },
  };

  // The client's loop rests while nothing moves; any input wakes it at once.
  ["pointerdown", "pointermove", "pointerup", "touchstart", "touchmove", "touchend", "mousedown",
   "mousemove", "mouseup", "wheel", "keydown", "keyup", "resize", "focus"].forEach(function (type) {
    window.addEventListener(type, function () {
      if (Module._lettrovex_wake) Module._lettrovex_wake();
    }, {capture: true, passive: true});
  });

  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") persist();
  });
  window.addEventListener("pagehide", persist);

  // The browser's back: one history entry stays in front of the page, and going back from it
  // presses Escape, the client's back key.
  history.pushState({lettrovex: true}, "");
  window.addEventListener("popstate", function () {
    history.pushState({lettrovex: true}, "");
    var down = new KeyboardEvent("keydown", {key: "Escape", code: "Escape", keyCode: 27, which: 27, bubbles: true});
    var up = new KeyboardEvent("keyup", {key: "Escape", code: "Escape", keyCode: 27, which: 27, bubbles: true});
    window.dispatchEvent(down);
    window.dispatchEvent(up);
  });
})();
