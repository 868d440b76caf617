// The page around the client (lettrovex.js, built by Emscripten): the persistent files in IndexedDB, the browser's back as the
// back key, the phone's keyboard, the Facebook sign-in's window, and the automation door
// window.lettrovexAutomation(line).
"use strict";

(function () {
  var canvas = document.getElementById("canvas");
  var status = document.getElementById("status");
  // The player's folders (preferences, the credential, the picture cache) live under HOME.
  var home = "/home/web_user";
  var syncing = false;
  var syncAgain = false;
  var changed = false;  // a file under HOME was written, moved or deleted since the last save

  var saveTimer = 0;  // the save a second after a change, while one is due
  function persist() {
    if (saveTimer) { clearTimeout(saveTimer); saveTimer = 0; }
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

  // The game server is the one that served the page, as are its probe, graph, push and ads pages.
  var origin = location.origin;
  var args = ["--automation", "--server", origin, "--probe-url", origin + "/probe",
              "--graph-url", origin + "/graph/", "--auth-url", origin + "/dialog/oauth",
              "--social-page-url", origin + "/page/lettrovex", "--push-url", origin + "/push/",
              "--ads-url", origin + "/ads/"];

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
          // Saved within a second: an idle page has no timer of its own.
          if (!saveTimer) saveTimer = setTimeout(persist, 1000);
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
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (text) status.textContent = text; },
  };

  // The phone's keyboard. A phone shows its on-screen keyboard only for a focused input element,
  // so while the client takes text (a chat or profile field, keyboard play) the hidden #keyboard
  // element has the focus, and what is typed there goes to the client as text and keys. The
  // element's value is what was typed since it took the focus; every edit (a letter, a
  // backspace, an autocorrection, a composition growing) is the backspaces back to where the old
  // and the new value part, then the new value's rest.
  var keyboard = document.getElementById("keyboard");
  var wantsText = false;  // between the client's start and stop of text input
  var typed = [];         // the value the client was given, by code point
  // Keys the element passes on as keys; Backspace too when there is nothing left to delete.
  var passedKeys = {Enter: 1, Escape: 1, Tab: 1, Delete: 1, ArrowLeft: 1, ArrowRight: 1,
                    ArrowUp: 1, ArrowDown: 1, Home: 1, End: 1};

  function wake() {
    if (Module._lettrovex_wake) Module._lettrovex_wake();
  }
  function feedKey(name) {
    Module.ccall("lettrovex_keyboard_key", null, ["string"], [name]);
    wake();
  }
  function focusKeyboard() {
    if (document.activeElement !== keyboard) keyboard.focus({preventScroll: true});
  }

  // The client starts (true) or stops (false) taking text.
  Module.lettrovexKeyboard = function (on) {
    wantsText = on;
    keyboard.value = "";
    typed = [];
    if (on) focusKeyboard();
    else if (document.activeElement === keyboard) keyboard.blur();
  };

  keyboard.addEventListener("input", function () {
    var now = Array.from(keyboard.value);
    var same = 0;
    while (same < typed.length && same < now.length && typed[same] === now[same]) same++;
    for (var i = same; i < typed.length; i++) Module.ccall("lettrovex_keyboard_key", null, ["string"], ["Backspace"]);
    if (same < now.length) Module.ccall("lettrovex_keyboard_text", null, ["string"], [now.slice(same).join("")]);
    typed = now;
    wake();
  });
  // The element's keys reach the client through it only: the window's listeners (SDL's) never
  // see them, or a desktop keyboard's letters would arrive twice.
  ["keydown", "keypress", "keyup"].forEach(function (type) {
    keyboard.addEventListener(type, function (e) {
      e.stopPropagation();
      if (type !== "keydown" || e.isComposing) return;
      var name = e.key === "Unidentified" && e.keyCode === 13 ? "Enter" : e.key;
      if (passedKeys[name] || (name === "Backspace" && keyboard.value === "")) {
        e.preventDefault();
        feedKey(name);
      }
    });
  });
  // A tap while the client still takes text gives the element its focus back (a click on the
  // canvas takes it, as may the browser); a tap's handler may open a phone's keyboard anywhere.
  window.addEventListener("pointerup", function () {
    if (wantsText) focusKeyboard();
  });

  // The Facebook sign-in runs in a window of its own; its last stop, the page's signin.html,
  // sends its query here, and the client (waiting for it) checks its state and takes its code.
  Module.lettrovexSignInWindow = function (url) {
    return window.open(url, "lettrovex-signin", "popup,width=480,height=720") ? 1 : 0;
  };
  if (window.BroadcastChannel) {
    new BroadcastChannel("lettrovex-signin").onmessage = function (e) {
      if (typeof e.data !== "string") return;
      Module.ccall("lettrovex_signin_answer", null, ["string"], [e.data]);
      wake();
    };
  }

  // The client's loop rests while nothing moves; any input wakes it at once.
  ["pointerdown", "pointermove", "pointerup", "touchstart", "touchmove", "touchend", "mousedown",
   "mousemove", "mouseup", "wheel", "keydown", "keyup", "resize", "focus", "blur", "orientationchange",
   "fullscreenchange"].forEach(function (type) {
    window.addEventListener(type, function () {
      if (Module._lettrovex_wake) Module._lettrovex_wake();
    }, {capture: true, passive: true});
  });

  document.addEventListener("visibilitychange", function () {
    wake();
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
