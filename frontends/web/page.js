// The page around the program: its parameters as the command line, the canvas it draws in, the
// keys it reads, the files it writes (offered as downloads) and the bell. The program's side is
// frontends/web/page.cpp; it reaches this file through `Module`.
"use strict";
var Module = (function () {
  var params = new URLSearchParams(location.search);
  var bare = params.get("bare") === "1";
  var args = [];
  [["clock", "--clock"], ["keys", "--keys"], ["size", "--size"]].forEach(function (p) {
    var value = params.get(p[0]);
    if (value !== null) args.push(p[1] + "=" + value);
  });
  if (params.get("mute") === "1") args.push("--mute");

  var body = document.body;
  var stage = document.getElementById("stage");
  var canvas = document.getElementById("screen");
  var status = document.getElementById("status");
  var files = document.getElementById("files");
  var context = canvas.getContext("2d", { alpha: false });
  var image = null;
  var audio = null;
  var lastError = "";
  if (bare) body.classList.add("bare");

  function say(text) { status.textContent = text; }

  // The largest whole factor that fits the canvas in the page (1 at least; 1 when bare), so
  // that every pixel of the screen is the same square of the page's pixels.
  function fit() {
    var scale = 1;
    if (!bare) {
      var room = document.fullscreenElement
        ? { w: window.innerWidth, h: window.innerHeight }
        : { w: window.innerWidth - 24, h: window.innerHeight - 24 - 90 };
      var dpr = window.devicePixelRatio || 1;
      var fits = Math.floor(Math.min(room.w * dpr / canvas.width, room.h * dpr / canvas.height));
      scale = Math.max(1, fits) / dpr;
    }
    canvas.style.width = canvas.width * scale + "px";
    canvas.style.height = canvas.height * scale + "px";
  }
  window.addEventListener("resize", fit);
  document.addEventListener("fullscreenchange", fit);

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

  window.addEventListener("keydown", function (e) {
    if (!module.calledRun) return;
    if (audio && audio.state === "suspended") audio.resume();
    var mods = (e.ctrlKey ? 1 : 0) | (e.altKey ? 2 : 0) |
               (e.getModifierState && e.getModifierState("AltGraph") ? 4 : 0) | (e.repeat ? 8 : 0);
    // A direct call: while the program sleeps, ccall would hand back a promise, too late for
    // preventDefault.
    var r = module._vf_key_down(text(e.key), text(e.code), mods);
    if (r & 1) e.preventDefault();
    if (r & 2) toggleFullscreen();
    if (module.vfWake) {
      var wake = module.vfWake;
      module.vfWake = null;
      wake();
    }
  });

  var module = {
    arguments: args,
    canvas: canvas,
    vfState: "loading",
    vfFrameMs: 1000 / 60,
    print: function (text) { console.log(text); },
    printErr: function (text) {
      console.error(text);
      lastError = text;
      say(text);
    },
    onRuntimeInitialized: function () {
      module.vfLoadMs = performance.now();
      module.vfState = "running";
      say("");
      canvas.focus();
    },
    vfPutFrame: function (rgba, width, height) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        image = null;
        fit();
      }
      if (!image) image = context.createImageData(width, height);
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
    },
    vfBeep: beep,
    vfMessage: say,
    vfOfferFile: offerFile,
    vfEnded: function (code) {
      say(code === 0 ? "The program has ended: reload the page to start again."
                     : lastError + " (the program has stopped: status " + code + ")");
    },
  };
  fit();
  return module;
})();
