// The page around the program: its parameters as the command line, the canvas it draws in, the
// keys it reads (from the keyboard, the on-page keys, the mouse and fingers over the picture),
// the keys panel and title of the place it is at, its messages, the files it writes (offered as
// downloads), the bell, and a new start when it ends. The program's side is
// frontends/web/page.cpp; it reaches this file through `Module`.
"use strict";
var Module = (function () {
  var params = new URLSearchParams(location.search);
  var bare = params.get("bare") === "1";
  var args = [];
  // ?picture=circ:40417 opens the show at that picture (with keys=, the show begins with it).
  // ?pace=N draws at about N points a second (F5, F6 and F7 change it); ?auto=S runs the show by
  // itself, a new picture S seconds after each one is complete.
  [["clock", "--clock"], ["size", "--size"], ["picture", "--picture"], ["pace", "--pace"],
   ["auto", "--auto"]].forEach(function (p) {
    var value = params.get(p[0]);
    if (value !== null) args.push(p[1] + "=" + value);
  });
  if (params.get("mute") === "1") args.push("--mute");

  // Links. An address names a screen by the recording that leads to it from the program's
  // start (clock readings and keys with their moments): ?v=1&keys=SCRIPT, or, when that is
  // longer than addresses comfortably are, ?v=1&z=PACKED, the script compressed (deflate) and
  // base64url-encoded. v is the format's version, so that a later page can tell these links.
  var kFormat = 1;
  var kLongest = 1800;
  var linkVersion = Number(params.get("v") || 0);
  function base64url(bytes) {
    var text = "";
    for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
    return btoa(text).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }
  function unbase64url(text) {
    var bin = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
    var bytes = new Uint8Array(bin.length);
    for (var i = 0; i < bin.length; ++i) bytes[i] = bin.charCodeAt(i);
    return bytes;
  }
  function through(stream, bytes) {
    var piped = new Blob([bytes]).stream().pipeThrough(stream);
    return new Response(piped).arrayBuffer().then(function (b) { return new Uint8Array(b); });
  }
  function pack(script) {
    return through(new CompressionStream("deflate-raw"), new TextEncoder().encode(script))
      .then(base64url);
  }
  function unpack(packed) {
    return through(new DecompressionStream("deflate-raw"), unbase64url(packed))
      .then(function (bytes) { return new TextDecoder().decode(bytes); });
  }
  // The address of a screen the recording `script` leads to.
  function addressOf(script) {
    var query = new URLSearchParams();
    query.set("v", kFormat);
    ["bare", "size", "mute", "pace", "auto"].forEach(function (p) {
      if (params.get(p) !== null) query.set(p, params.get(p));
    });
    query.set("keys", script);
    var plain = location.pathname + "?" + query;
    if (plain.length <= kLongest || !window.CompressionStream) return Promise.resolve(plain);
    query.delete("keys");
    return pack(script).then(function (packed) {
      query.set("z", packed);
      return location.pathname + "?" + query;
    });
  }
  // The address's keys. A link's (v=1 and later) are a recording, lines and comments as a key
  // script file has them: the program reads them from a file. Before versions, keys= was a
  // one-line script. The program starts once they are unpacked.
  var linkKeys = null;
  var ready = Promise.resolve();
  if (params.get("z") !== null) {
    ready = unpack(params.get("z")).then(function (script) { linkKeys = script; });
  } else if (params.get("keys") !== null) {
    if (linkVersion >= 1) linkKeys = params.get("keys");
    else args.push("--keys=" + params.get("keys"));
  }
  var kLinkFile = "/link.keys";

  var body = document.body;
  var element = function (id) { return document.getElementById(id); };
  var stage = element("stage");
  var canvas = element("screen");
  var overlay = element("overlay");
  var overlayContext = overlay.getContext("2d");
  var panel = element("panel");
  var status = element("status");
  var message = element("message");
  var files = element("files");
  var context = canvas.getContext("2d", { alpha: false });
  var image = null;
  var audio = null;
  var lastError = "";
  // The screen's size in its own pixels, and the size in device pixels it is shown at.
  var screenW = canvas.width, screenH = canvas.height, shownW = screenW, shownH = screenH;
  if (bare) body.classList.add("bare");
  var touch = (window.matchMedia && matchMedia("(pointer: coarse)").matches) ||
              (navigator.maxTouchPoints || 0) > 0;
  if (touch) body.classList.add("touch");
  // A narrow screen starts with the panel hidden: the picture needs the room.
  if (!bare && window.innerWidth < 500) body.classList.add("no-panel");

  function say(text) { status.textContent = text; }

  // Saved and failed files: a line over the picture that fades after a few seconds.
  var fading = 0;
  function tell(text) {
    message.textContent = text;
    message.classList.add("shown");
    clearTimeout(fading);
    fading = setTimeout(function () { message.classList.remove("shown"); }, 4000);
  }

  // The room the stage gives the screen, in device pixels; the program places the screen in it
  // at the largest whole factor, or shrinks it with its box filter when not even 1x fits. Bare:
  // the screen itself, one canvas pixel per page pixel.
  function fit() {
    if (!module.calledRun) return;
    if (bare) {
      module._vf_set_room(0, 0);
      return;
    }
    var dpr = window.devicePixelRatio || 1;
    // Where the stage is as high as the screen on it (a portrait screen, where the keys follow
    // the picture without a gap), its room also holds the page's free space below.
    var w = Math.floor(stage.clientWidth * dpr);
    var h = Math.floor((stage.clientHeight + freeBelow()) * dpr);
    if (w > 0 && h > 0) module._vf_set_room(w, h);
    sizeCanvas();
  }
  // The height the page leaves free under its last part.
  function freeBelow() {
    var bottom = 0;
    Array.prototype.forEach.call(body.children, function (child) {
      if (child.offsetParent !== null) bottom = Math.max(bottom, child.getBoundingClientRect().bottom);
    });
    var padding = parseFloat(getComputedStyle(body).paddingBottom) || 0;
    return Math.max(0, Math.floor(body.getBoundingClientRect().bottom - padding - bottom));
  }
  // The screen and its overlay on whole device pixels: the page around them (the heading's
  // lines, the centring) may put them at a fraction of a pixel, where the browser would shift
  // the picture by one pixel or blur it.
  var frame = element("frame");
  function sizeCanvas() {
    var dpr = bare ? 1 : window.devicePixelRatio || 1;
    canvas.style.width = shownW / dpr + "px";
    canvas.style.height = shownH / dpr + "px";
    frame.style.left = frame.style.top = "";
    var r = frame.getBoundingClientRect();
    var dx = Math.round(r.left * dpr) / dpr - r.left, dy = Math.round(r.top * dpr) / dpr - r.top;
    // An offset of the layout (which the browser places on whole pixels with the rest), not a
    // transform (which it would apply after that, between pixels).
    frame.style.left = dx + "px";
    frame.style.top = dy + "px";
  }
  window.addEventListener("resize", fit);
  window.addEventListener("orientationchange", fit);
  document.addEventListener("fullscreenchange", fit);
  if (window.ResizeObserver) new ResizeObserver(fit).observe(stage);

  // The display's frame period, from the browser's animation frames: the program draws for
  // about this long between two turns of the browser.
  var frames = [], last = 0;
  function measure(now) {
    if (last) {
      frames.push(now - last);
      if (frames.length > 30) frames.shift();
      var sorted = frames.slice().sort(function (a, b) { return a - b; });
      module.vfFrameMs = sorted[sorted.length >> 1];
    }
    last = now;
    // Colour cycling turns the colours a step every frame, also while the program waits.
    if (module.vfCycling && module.calledRun) module._vf_cycle_frame();
    requestAnimationFrame(measure);
  }
  requestAnimationFrame(measure);

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    var asked = stage.requestFullscreen ? stage.requestFullscreen() : null;
    if (!asked) say("This browser shows no full screen here: use its own full-screen key.");
    else asked.catch(function () {
      say("The browser refused full screen: use its own full-screen key.");
    });
  }

  function beep() {
    try {
      if (!audio) audio = new AudioContext();
      if (audio.state === "suspended") audio.resume();
      // About 800 Hz for an eighth of a second, fading out at the end, not loud.
      var t = audio.currentTime, osc = audio.createOscillator(), gain = audio.createGain();
      osc.type = "square";
      osc.frequency.value = 800;
      gain.gain.setValueAtTime(0.08, t);
      gain.gain.setValueAtTime(0.08, t + 0.115);
      gain.gain.linearRampToValueAtTime(0, t + 0.125);
      osc.connect(gain).connect(audio.destination);
      osc.start(t);
      osc.stop(t + 0.13);
    } catch (e) { /* no audio here: the bell stays silent */ }
  }

  var types = { png: "image/png", pcx: "image/x-pcx" };
  function offerFile(name, bytes) {
    var ext = name.split(".").pop().toLowerCase();
    var url = URL.createObjectURL(new Blob([bytes], { type: types[ext] || "application/octet-stream" }));
    var link = document.createElement("a");
    link.href = url;
    link.download = name;
    link.textContent = name;
    files.appendChild(link);
    link.click();  // to the browser's downloads; the link stays for another copy
  }

  // A string in the program's memory, for the duration of one call (two are kept: key, code).
  var texts = [];
  function text(value) {
    if (texts.length === 2) module._free(texts.shift());
    var size = module.lengthBytesUTF8(value) + 1, at = module._malloc(size);
    module.stringToUTF8(value, at, size);
    texts.push(at);
    return at;
  }

  // The program sleeps until a key comes: this wakes it.
  function wake() {
    if (module.vfWake) {
      var resume = module.vfWake;
      module.vfWake = null;
      resume();
    }
  }

  function togglePanel() {
    body.classList.toggle("no-panel");
    fit();
  }

  // One key press with the browser's key and code values; what the program says to do with the
  // browser's own action (bit 0: prevent it).
  function press(key, code, mods) {
    if (!module.calledRun || module.vfState === "ended") return 0;
    if (audio && audio.state === "suspended") audio.resume();
    // A direct call: while the program sleeps, ccall would hand back a promise, too late for
    // preventDefault.
    module.vfKeyMs = performance.now();  // the moment the program was handed the key
    var r = module._vf_key_down(text(key), text(code), mods || 0);
    if (r & 2) toggleFullscreen();
    if (r & 4) togglePanel();
    wake();
    return r;
  }

  window.addEventListener("keydown", function (e) {
    if (e.target && e.target.id === "name") return;  // the capture name being typed
    if (module.vfState === "ended") {
      if (e.key === "Enter" || e.key === " ") {
        e.preventDefault();
        startAgain();
      }
      return;
    }
    var mods = (e.ctrlKey ? 1 : 0) | (e.altKey ? 2 : 0) |
               (e.getModifierState && e.getModifierState("AltGraph") ? 4 : 0) | (e.repeat ? 8 : 0) |
               (e.shiftKey ? 16 : 0);
    if (press(e.key, e.code, mods) & 1) e.preventDefault();
  });

  // The on-page keys: the same presses as the keyboard's (the browser keeps F11 and F12 for
  // itself on many systems, and a phone has no keyboard).
  function onClick(id, act) {
    element(id).addEventListener("click", function (e) {
      act(e);
      if (!touch) canvas.focus();
    });
  }
  Array.prototype.forEach.call(document.querySelectorAll("#strip button[data-key]"),
    function (button) {
      button.addEventListener("click", function () {
        press(button.dataset.key, "", 0);
      });
    });
  var nameField = element("name");
  function typeName() {
    var name = nameField.value;
    for (var i = 0; i < name.length; ++i) press(name[i], "", 0);
    press("Enter", "", 0);
    nameField.value = "";
  }
  onClick("type-name", typeName);
  nameField.addEventListener("keydown", function (e) {
    if (e.key === "Enter") {
      e.preventDefault();
      typeName();
    }
  });
  onClick("keys-button", togglePanel);
  onClick("touch-button", function () {
    body.classList.toggle("touch");
    fit();
  });
  onClick("full-button", function () { press("F11", "F11", 0); });
  onClick("png-button", function () { press("F12", "F12", 0); });
  onClick("poster-button", function () { press("F9", "F9", 0); });
  onClick("cycle-button", function () { press("F3", "F3", 0); });
  // The pace keys, which browsers keep for themselves (F5 reloads, F6 goes to the address):
  // buttons, and Alt with -, = and 0.
  onClick("slower-button", function () { press("F5", "F5", 0); });
  onClick("faster-button", function () { press("F6", "F6", 0); });
  onClick("full-speed-button", function () { press("F7", "F7", 0); });
  // The show that runs by itself: on with the address's seconds (or ten), or off.
  var autoButton = element("auto-button");
  var autoSeconds = /^\d+$/.test(params.get("auto") || "") ? Number(params.get("auto")) : 10;
  function showAuto(on) { autoButton.setAttribute("aria-pressed", on ? "true" : "false"); }
  showAuto(params.get("auto") !== null);
  onClick("auto-button", function () {
    if (!module.calledRun || module.vfState === "ended") return;
    var on = module._vf_set_auto(autoButton.getAttribute("aria-pressed") === "true" ? -1
                                                                                  : autoSeconds) >= 0;
    showAuto(on);
    tell(on ? "The show runs by itself: the next picture " + autoSeconds + " s after each"
            : "The show waits for Space again");
    wake();
  });

  // The pointer over the picture, in the screen's pixels.
  function screenPoint(e) {
    var r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * screenW / r.width),
            Math.floor((e.clientY - r.top) * screenH / r.height)];
  }
  // The mouse and one finger frame the zoom box or click; two fingers pinch, a notch of the
  // wheel for every quarter the distance between them grows (PgDn) or shrinks (PgUp).
  var pointers = {}, pinch = null;
  var kPinchStep = 1.25;
  function spread() {
    var ids = Object.keys(pointers);
    var a = pointers[ids[0]], b = pointers[ids[1]];
    return Math.hypot(a[0] - b[0], a[1] - b[1]);
  }
  canvas.addEventListener("pointerdown", function (e) {
    if (!module.calledRun || module.vfState === "ended") return;
    if (e.pointerType === "mouse" && e.button !== 0) return;
    pointers[e.pointerId] = [e.clientX, e.clientY];
    var count = Object.keys(pointers).length;
    if (count === 1) {
      var p = screenPoint(e);
      if (module._vf_pointer(0, p[0], p[1])) e.preventDefault();
    } else if (count === 2) {
      module._vf_pointer(3, 0, 0);
      pinch = { base: spread() };
    }
    canvas.setPointerCapture(e.pointerId);
  });
  canvas.addEventListener("pointermove", function (e) {
    if (!(e.pointerId in pointers)) return;
    pointers[e.pointerId] = [e.clientX, e.clientY];
    if (pinch) {
      var d = spread(), notches = 0;
      while (pinch.base > 0 && d >= pinch.base * kPinchStep) { pinch.base *= kPinchStep; ++notches; }
      while (d > 0 && d <= pinch.base / kPinchStep) { pinch.base /= kPinchStep; --notches; }
      if (notches) {
        module._vf_wheel(notches);
        wake();
      }
      return;
    }
    var p = screenPoint(e);
    module._vf_pointer(1, p[0], p[1]);
  });
  function pointerEnd(e) {
    if (!(e.pointerId in pointers)) return;
    delete pointers[e.pointerId];
    if (pinch) {
      if (Object.keys(pointers).length === 0) pinch = null;
      return;
    }
    var p = screenPoint(e);
    module._vf_pointer(e.type === "pointerup" ? 2 : 3, p[0], p[1]);
    wake();
  }
  canvas.addEventListener("pointerup", pointerEnd);
  canvas.addEventListener("pointercancel", pointerEnd);
  var wheelRest = 0;
  canvas.addEventListener("wheel", function (e) {
    if (!module.calledRun || module.vfState === "ended") return;
    e.preventDefault();
    // Lines and pages count as notches; pixels (touchpads) a notch per 100.
    var delta = e.deltaMode === 0 ? e.deltaY / 100 : e.deltaY;
    wheelRest -= delta;
    var notches = wheelRest > 0 ? Math.floor(wheelRest) : Math.ceil(wheelRest);
    if (notches === 0 && e.deltaMode !== 0) notches = delta < 0 ? 1 : -1;
    wheelRest -= notches;
    if (notches) {
      module._vf_wheel(notches);
      wake();
    }
  }, { passive: false });

  // The threaded build's workers load while the program already runs. A thread is only ever
  // given a worker that has loaded: one given a worker still loading would start only once the
  // page's thread has returned to the browser, and a caller waiting for it there would wait
  // forever. With none loaded the thread is refused, as when all are busy, and the caller works
  // alone. Once every worker has loaded, the program is woken (where it waits for a key) to start
  // the explorers' threads.
  function watchWorkers() {
    var threads = module.PThread;
    if (!threads) return;  // the one-thread build
    threads.getNewWorker = function () {
      var idle = threads.unusedWorkers;
      for (var i = idle.length - 1; i >= 0; --i)
        if (idle[i].loaded) return idle.splice(i, 1)[0];
      return undefined;
    };
    var loading = threads.unusedWorkers.filter(function (w) { return !w.loaded; });
    var left = loading.length;
    function loaded() {
      module.vfWorkersLoaded = true;
      wake();
    }
    if (left === 0) loaded();
    loading.forEach(function (w) {
      w.addEventListener("message", function seen(e) {
        if (!e.data || e.data.cmd !== "loaded") return;
        w.removeEventListener("message", seen);
        if (--left === 0) loaded();
      });
    });
  }

  function startAgain() {
    if (!module.vfStart) return;
    body.classList.remove("ended");
    say("");
    var resume = module.vfStart;
    module.vfStart = null;
    run = newRun();  // a new history: the entries of the last run open their addresses afresh
    resume();
    canvas.focus();
  }
  onClick("start", startAgain);

  // The last place the program reached: its title and its keys card (JSON text), not yet shown.
  var placeShown = null;
  function showPlace() {
    if (placeShown === null) return;
    var title = placeShown[0], card = JSON.parse(placeShown[1]);
    placeShown = null;
    document.title = title;
    panel.textContent = "";
    var table = null;
    card.forEach(function (line) {
      if (!line[0]) {
        var heading = document.createElement("h2");
        heading.textContent = line[1];
        panel.appendChild(heading);
        table = panel.appendChild(document.createElement("table"));
        return;
      }
      var row = (table || panel.appendChild(document.createElement("table"))).insertRow();
      var keys = row.insertCell(), what = row.insertCell();
      keys.className = "keys";
      keys.textContent = line[0];
      what.textContent = line[1];
    });
  }

  var module = {
    arguments: args,
    preRun: [function () {
      if (linkKeys === null) return;
      module.FS.writeFile(kLinkFile, linkKeys);
      args.push("--keys=@" + kLinkFile);
    }, watchWorkers],
    canvas: canvas,
    vfState: "loading",
    vfFrameMs: 1000 / 60,
    print: function (text) { console.log(text); },
    printErr: function (text) {
      // The threaded build's note that the page's thread waited (for the explorers' workers,
      // which never wait for it in turn) is the runtime's, not the program's: not for the user.
      if (/^Blocking on the main thread/.test(text)) {
        console.warn(text);
        return;
      }
      console.error(text);
      lastError = text;
      say(text);
    },
    onRuntimeInitialized: function () {
      module.vfLoadMs = performance.now();
      module.vfState = "running";
      say("");
      canvas.focus();
      setTimeout(fit, 0);
    },
    vfPutFrame: function (rgba, width, height, sw, sh, w, h) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        image = null;
      }
      var resized = shownW !== w || shownH !== h;
      screenW = sw;
      screenH = sh;
      shownW = w;
      shownH = h;
      if (resized) sizeCanvas();
      if (!image) image = context.createImageData(width, height);
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
    },
    // The place's title and keys: shown at the browser's next turn or when the program waits
    // for a key, whichever comes first, so that a drawing that begins with its place does not
    // wait for the page to build the panel (only the last of the places in between is shown).
    vfShowPlace: showPlace,
    vfPlace: function (title, card, kind) {
      module.vfPlaceKind = kind;
      var first = placeShown === null;
      placeShown = [title, card];
      if (first) setTimeout(showPlace, 0);
    },
    // The zoom box drawn again over the screen (the program's overlay, as the window's): the
    // rectangles in the device pixels the screen is shown at, dark (0) or light (1), in order.
    vfOverlay: function (rects, width, height) {
      if (overlay.width !== width || overlay.height !== height) {
        overlay.width = width;
        overlay.height = height;
      } else {
        overlayContext.clearRect(0, 0, width, height);
      }
      for (var i = 0; i + 4 < rects.length; i += 5) {
        overlayContext.fillStyle = rects[i] ? "#ffffff" : "#000000";
        overlayContext.fillRect(rects[i + 1], rects[i + 2], rects[i + 3], rects[i + 4]);
      }
    },
    vfBeep: beep,
    vfMessage: tell,
    vfOfferFile: offerFile,
    vfEnded: function (code) {
      var why = code === 0 ? "The program has ended."
                           : lastError + " (the program has stopped: status " + code + ")";
      element("ended-text").textContent = why;
      body.classList.add("ended");
      if (code !== 0) say(why);
      element("start").focus();
    },
  };
  sizeCanvas();

  // The browser's history follows the program's: every stop it reaches (a picture to look at)
  // is an entry, whose address redraws it. Back and Forward move the program there, or, for an
  // entry of an earlier run of the page, open that address afresh.
  function newRun() { return Date.now().toString(36) + "-" + Math.random().toString(36).slice(2, 8); }
  var run = newRun();
  var entries = Promise.resolve();
  module.vfStop = function (index, script, moved) {
    entries = entries.then(function () {
      var state = history.state;
      if (moved) {
        // Already there when Back or Forward brought it; else (the keyboard) the entry follows.
        if (state && state.run === run && state.stop !== index)
          history.go(index - state.stop);
        return;
      }
      return addressOf(script).then(function (address) {
        var entry = { run: run, stop: index };
        // The stop the address itself names (a link opened): that entry, not a new one.
        if (state === null && module.vfFromLink) history.replaceState(entry, "", address);
        else history.pushState(entry, "", address);
        module.vfFromLink = false;
      });
    });
  };
  module.vfFromLink = linkKeys !== null || params.get("z") !== null;
  window.addEventListener("popstate", function (e) {
    var state = e.state;
    if (!state || state.run !== run) {
      location.reload();  // an address of an earlier run: it draws its screen itself
      return;
    }
    if (!module.calledRun || module.vfState === "ended") return;
    module._vf_go_to_stop(state.stop);
    wake();
  });
  onClick("link-button", function () {
    var link = location.href;
    var copied = navigator.clipboard && navigator.clipboard.writeText
      ? navigator.clipboard.writeText(link) : Promise.reject(new Error("no clipboard"));
    copied.then(function () { tell("The link to this screen is copied."); },
                function () { window.prompt("The link to this screen:", link); });
  });
  if (linkVersion > kFormat)
    say("This link is of a later version of the page: what it shows may differ.");
  // The service worker keeps the page's files for a visit without a network (only where the
  // page is served over HTTPS or from this machine), and gives them the headers that isolate the
  // page from other sites, which the browser asks for before it lets the program have threads.
  // On the first visit the page is loaded once more, from the worker, before the program starts;
  // where that does not isolate it (or takes too long), the program runs on one thread.
  var worker = "serviceWorker" in navigator && !bare && window.isSecureContext;
  var kIsolatingMs = 3000;
  function isolated() {
    if (!worker) return Promise.resolve();
    var registered = navigator.serviceWorker.register("sw.js");
    registered.catch(function () { /* the page works without */ });
    if (self.crossOriginIsolated || navigator.serviceWorker.controller || !window.Atomics ||
        sessionStorage.getItem("vf-isolating"))
      return Promise.resolve();
    sessionStorage.setItem("vf-isolating", "1");
    return new Promise(function (done) {
      var waiting = true;  // the program has not been loaded yet
      var late = setTimeout(function () {
        waiting = false;
        done();
      }, kIsolatingMs);
      navigator.serviceWorker.addEventListener("controllerchange", function () {
        if (!waiting) return;  // the program runs: the next visit has the threads
        clearTimeout(late);
        location.reload();
      });
      registered.catch(function () {
        clearTimeout(late);
        waiting = false;
        done();
      });
    });
  }
  // Threads where the page may have them (?threads=0: never).
  module.vfThreads = !!self.crossOriginIsolated && typeof SharedArrayBuffer === "function" &&
                     params.get("threads") !== "0";
  Promise.all([ready, isolated()]).then(function () {
    var script = document.createElement("script");
    script.src = module.vfThreads ? "vgafractals-mt.js" : "vgafractals.js";
    document.body.appendChild(script);
  }, function () { say("This link's keys cannot be read here."); });
  return module;
})();
