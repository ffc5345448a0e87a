// The page around the game: URL parameters into the program's options, the loading bar, the
// one-line message on a fault, and the refusal of a second tab on the same progress.
"use strict";

function posewallFault(text) {
  const fault = document.getElementById("fault");
  fault.textContent = text;
  fault.style.display = "block";
  document.getElementById("loading").style.display = "none";
  document.getElementById("canvas").style.visibility = "hidden";
  document.title = "Posewall: " + text;
}

// The game's progress ("playing" at its first frame), with the time since the page was opened.
function posewallStatus(text) {
  document.body.dataset.status = text;
  document.body.dataset.statusMs = performance.now().toFixed(1);
}

// ?autoplay&levels=5&fast&seed=3&device=...&region=... as the program's own options.
function optionsFromUrl(search) {
  const known = { autoplay: false, fast: false, levels: true, seed: true, mistakes: true, device: true,
                  region: true };
  const args = [];
  for (const [name, value] of new URLSearchParams(search)) {
    if (!(name in known)) continue;
    args.push("--" + name);
    if (known[name]) args.push(value);
  }
  return args;
}

function webgl2Missing() {
  try {
    const probe = document.createElement("canvas");
    return !probe.getContext("webgl2");
  } catch (e) {
    return true;
  }
}

function storageRefused() {
  try {
    const key = "posewall.probe";
    window.localStorage.setItem(key, "1");
    window.localStorage.removeItem(key);
    return null;
  } catch (e) {
    return e && e.name ? e.name : String(e);
  }
}

function start() {
  const bar = document.querySelector("#loading div");
  window.Module = {
    arguments: optionsFromUrl(window.location.search),
    canvas: document.getElementById("canvas"),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) bar.style.width = (100 * Number(m[1]) / Number(m[2])) + "%";
    },
    monitorRunDependencies: (left) => {
      if (left === 0) document.getElementById("loading").style.display = "none";
    },
    onAbort: (what) => posewallFault("The game stopped: " + what),
  };
  const script = document.createElement("script");
  script.src = "posewall.js";
  script.onerror = () => posewallFault("The game's files could not be loaded.");
  document.body.appendChild(script);
}

function main() {
  if (webgl2Missing()) {
    posewallFault("This browser has no WebGL 2, which the game needs.");
    return;
  }
  const refused = storageRefused();
  if (refused) {
    posewallFault("The browser refuses this page its storage (" + refused + "), so progress cannot be kept.");
    return;
  }
  // One tab at a time on the same progress, as one process at a time on the desktop.
  const second = () => posewallFault("The game is already open in another tab.");
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request("posewall.progress", { ifAvailable: true }, (lock) => {
      if (!lock) {
        second();
        return undefined;
      }
      start();
      // Held for as long as the page lives.
      return new Promise(() => {});
    });
  } else {
    start();
  }
}

window.addEventListener("error", (e) => posewallFault("The game stopped: " + e.message));
main();
