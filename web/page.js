// The page around the game: URL parameters into the program's options, the loading bar, the
// one-line message on a fault, and the refusal of a second tab on the same progress.
"use strict";

// The first fault is the one said: what follows from it (the script stopped) would hide its cause.
function posewallFault(text) {
  const fault = document.getElementById("fault");
  if (fault.style.display === "block") return;
  fault.textContent = text;
  fault.style.display = "block";
  document.getElementById("notice").style.display = "none";
  document.getElementById("loading").style.display = "none";
  document.getElementById("canvas").style.visibility = "hidden";
  document.title = "Posewall: " + text;
}

// The game's progress ("playing" at its first frame), with the time since the page was opened.
function posewallStatus(text) {
  document.body.dataset.status = text;
  document.body.dataset.statusMs = performance.now().toFixed(1);
}

// The first frame of play (the level up, waiting for its first press) has been handed to WebGL:
// its time since the page was opened.
function posewallInPlay() {
  document.body.dataset.inPlayMs = performance.now().toFixed(1);
}

// A line over the game while something is wrong that play goes on through (progress that cannot be
// saved right now, the picture taken away); an empty text takes it away.
function posewallNotice(text) {
  const notice = document.getElementById("notice");
  notice.textContent = text;
  notice.style.display = text ? "block" : "none";
}

// The safe-area insets over the canvas's box in CSS pixels (top, right, bottom, left): the parts of
// the screen a notch, rounded corners or a home bar cover, as the browser gives them to the page.
function posewallSafeArea() {
  const probe = getComputedStyle(document.getElementById("safe-area"));
  const box = document.getElementById("canvas").getBoundingClientRect();
  const px = (v) => parseFloat(v) || 0;
  return [Math.max(0, px(probe.paddingTop) - box.top),
          Math.max(0, px(probe.paddingRight) - (window.innerWidth - box.right)),
          Math.max(0, px(probe.paddingBottom) - (window.innerHeight - box.bottom)),
          Math.max(0, px(probe.paddingLeft) - box.left)];
}

// ?autoplay&levels=5&fast&seed=3&device=...&region=...&collector=URL&remote-config=URL as the
// program's own options.
function optionsFromUrl(search) {
  // collector and remote-config point the game at a server of the services' APIs (serve-services).
  const known = { autoplay: false, fast: false, levels: true, seed: true, mistakes: true, device: true,
                  region: true, collector: true, "remote-config": true };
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

function name(e) {
  return e && e.name ? e.name : String(e);
}

// Why the page may not use its storage, or null. Storage that is full is not refused: what was
// saved still reads, and the game says while it cannot save.
function storageRefused() {
  const key = "posewall.probe";
  try {
    window.localStorage.setItem(key, "1");
    window.localStorage.removeItem(key);
    return null;
  } catch (e) {
    if (name(e) !== "QuotaExceededError") return name(e);
    try {
      window.localStorage.getItem(key);
      return null;
    } catch (again) {
      return name(again);
    }
  }
}

// The game's data, fetched by the page itself: a download that fails or comes short is said as such,
// and the loading bar follows it. Rejects with the page's message.
async function fetchData(bar) {
  const retry = "; reload the page to try again.";
  let response;
  try {
    response = await fetch("posewall.data");
  } catch (e) {
    throw new Error("The game's data (posewall.data) could not be downloaded (" + name(e) + ")" + retry);
  }
  if (!response.ok)
    throw new Error("The game's data (posewall.data) could not be downloaded (" + response.status + " " +
                    response.statusText + ")" + retry);
  // The length on the wire (compressed, when the host compresses) serves only the bar.
  const wire = Number(response.headers.get("Content-Length")) || 0;
  const reader = response.body.getReader();
  const parts = [];
  let got = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      if (wire) bar.style.width = Math.min(100, (100 * got) / wire) + "%";
    }
  } catch (e) {
    throw new Error("The game's data (posewall.data) was cut off while downloading (" + name(e) + ")" + retry);
  }
  const data = new Uint8Array(got);
  let at = 0;
  for (const part of parts) {
    data.set(part, at);
    at += part.length;
  }
  return data.buffer;
}

async function start() {
  const bar = document.querySelector("#loading div");
  // The script and the module download beside the data, as they would had the script fetched it.
  for (const [file, as] of [["posewall.js", "script"], ["posewall.wasm", "fetch"]]) {
    const link = document.createElement("link");
    link.rel = "preload";
    link.href = file;
    link.as = as;
    if (as === "fetch") link.crossOrigin = "anonymous";
    document.head.appendChild(link);
  }
  let data;
  try {
    data = await fetchData(bar);
  } catch (e) {
    posewallFault(e.message);
    return;
  }
  window.Module = {
    // The package the game's script would fetch, already here; one of another length than the
    // script was built with is damaged and goes no further.
    getPreloadedPackage: (file, size) => {
      if (data.byteLength !== size) {
        const text = "The game's data (" + file + ") is damaged: " + data.byteLength + " bytes of " + size +
                     "; reload the page to try again.";
        posewallFault(text);
        throw new Error(text);
      }
      return data;
    },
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
