// Figures of the web build in headless chromium on this machine, beside the native program's,
// measured in the same run:
//   node bench.js [release-build-dir]   (default: build/release of this tree)
// - what a phone downloads: .wasm, .js and .data, gzip-compressed;
// - page open to the first frame of play drawn (median and maximum of RUNS fresh profiles, default
//   5), beside the native window start to the same frame (scripts/cold-start.sh);
// - a frame of the largest level in play at 540 x 960, each waited for until drawn (median and 95th
//   percentile), beside BM_RenderLevelFrame + BM_LevelFrame;
// - the bot's real-time factor with ?autoplay&fast, beside the native program's with the same
//   levels and seed, and BM_AutoplayLevel's.
// Figures only: nothing here passes or fails on a goal.
"use strict";
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { serve, launch, pageDir } = require("./browser");

const root = path.resolve(__dirname, "../..");
const release = path.resolve(process.argv[2] || path.join(root, "build/release"));
const runs = Number(process.env.RUNS || 5);
const levels = Number(process.env.LEVELS || 5);
const storeItem = "com.posewall.game.prefs";

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}

function percentile(xs, p) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)];
}

function realtime(text) {
  const m = /\((\d+(?:\.\d+)?)x real time\)/.exec(text);
  if (!m) throw new Error("no real-time factor in:\n" + text);
  return Number(m[1]);
}

// Table A's level with the most wall boxes, as the native render benchmark picks it: its place in
// the table is the level number the store holds.
function largestLevel() {
  const assets = path.join(root, "assets");
  const table = JSON.parse(fs.readFileSync(path.join(assets, "Table/LevelTable_LevelDatas_a.json"), "utf8"));
  let best = 1, most = 0;
  table.LevelDatas.forEach((record, i) => {
    const file = path.join(assets, "Level", record.Name + ".json");
    if (!fs.existsSync(file)) return;
    const level = JSON.parse(fs.readFileSync(file, "utf8"));
    const boxes = level.walls.reduce((n, w) => n + w.solids.length, 0);
    if (boxes > most) [best, most] = [i + 1, boxes];
  });
  return { level: best, boxes: most };
}

// Runs in the page before its own script. Every animation frame's callback (the game's frame) is
// timed until what it drew is drawn: a one-pixel read waits for the GPU process, as the native
// benchmark's glFinish does. The first frame of play is read back as soon as the game marks it.
function instrument() {
  const gl = () => document.getElementById("canvas").getContext("webgl2");
  const pixel = new Uint8Array(4);
  const drawn = () => gl().readPixels(0, 0, 1, 1, gl().RGBA, gl().UNSIGNED_BYTE, pixel);
  window.posewallBench = { frames: [], calls: [], timing: false };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    raf((t) => {
      if (!window.posewallBench.timing) return callback(t);
      const start = performance.now();
      callback(t);
      const called = performance.now();
      drawn();
      window.posewallBench.frames.push(performance.now() - start);
      // The game's own part: its update and the GL calls handed on, not yet drawn.
      window.posewallBench.calls.push(called - start);
    });
  new MutationObserver(() => {
    if (document.body.dataset.inPlayMs && window.posewallBench.drawnMs === undefined) {
      drawn();
      window.posewallBench.drawnMs = performance.now();
      raf(() => (window.posewallBench.shownMs = performance.now()));
    }
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ["data-in-play-ms"] });
}

async function freshPage(browser, setup) {
  const context = await browser.createIncognitoBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
  await page.evaluateOnNewDocument(instrument);
  if (setup) await page.evaluateOnNewDocument(setup.fn, ...setup.args);
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  return { context, page, lines };
}

async function pageStarts(browser, base) {
  const drawn = [], shown = [], first = [];
  for (let i = 0; i < runs; ++i) {
    const { context, page, lines } = await freshPage(browser);
    await page.goto(base);
    await page.waitForFunction(() => window.posewallBench.shownMs !== undefined, { timeout: 60000 })
      .catch(() => { throw new Error("play never began in the page:\n" + lines.join("\n")); });
    const t = await page.evaluate(() => window.posewallBench);
    drawn.push(t.drawnMs);
    shown.push(t.shownMs);
    first.push(Number(await page.evaluate(() => document.body.dataset.statusMs)));
    await context.close();
  }
  return { drawn, shown, first };
}

// Frames of the largest level in play: the store says it is the player's level, the page opens to
// it, and a press held on the canvas sets the walls moving (the figure keeps one pose); frames are
// timed for the 3 s after the press, before the first wall reaches the figure (about 3.9 s).
async function levelFrames(browser, base, level) {
  const { context, page, lines } = await freshPage(browser, {
    fn: (item, n) => window.localStorage.setItem(item, JSON.stringify({ LevelNum: n })),
    args: [storeItem, level],
  });
  try {
    await page.goto(base);
    await page.waitForFunction(() => window.posewallBench.shownMs !== undefined, { timeout: 60000 });
    // A second for the level's opening to settle, as the native benchmark warms up.
    await page.evaluate(() => new Promise((r) => setTimeout(r, 1000)));
    const box = await page.$eval("#canvas", (c) => c.getBoundingClientRect().toJSON());
    await page.mouse.move(box.x + box.width / 2, box.y + box.height * 0.7);
    await page.mouse.down();
    await page.evaluate(() => {
      window.posewallBench.timing = true;
      return new Promise((r) => setTimeout(r, 3000));
    });
    await page.evaluate(() => (window.posewallBench.timing = false));
    await page.mouse.up();
    const { frames, calls } = await page.evaluate(() => window.posewallBench);
    const size = await page.$eval("#canvas", (c) => [c.width, c.height]);
    return { frames, calls, size, lines };
  } finally {
    await context.close();
  }
}

async function webAutoplay(browser, base) {
  const { context, page, lines } = await freshPage(browser);
  try {
    await page.goto(`${base}?autoplay&levels=${levels}&fast&seed=3`);
    await page.waitForFunction(() => /^autoplay/.test(document.body.dataset.status || ""), { timeout: 300000 });
    return realtime(lines.join("\n"));
  } finally {
    await context.close();
  }
}

function nativeStart() {
  const out = execFileSync("bash", [path.join(root, "scripts/cold-start.sh"), path.join(release, "posewall")],
                           { encoding: "utf8", env: { ...process.env, RUNS: String(runs) } });
  const m = /window\s+to play: median\s+([\d.]+) ms, max\s+([\d.]+) ms/.exec(out);
  if (!m) throw new Error("no window start in:\n" + out);
  return { median: Number(m[1]), max: Number(m[2]) };
}

function nativeBench() {
  const out = execFileSync(path.join(release, "bench/posewall_bench"),
                           ["--benchmark_filter=^(BM_RenderLevelFrame|BM_LevelFrame|BM_AutoplayLevel/level:[0-9]+)(/real_time)?$",
                            "--benchmark_format=json", "--benchmark_repetitions=3",
                            "--benchmark_report_aggregates_only=true"],
                           { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"], maxBuffer: 1 << 26 });
  const medians = {};
  // A counter with nothing to count is written as a bare NaN, which JSON has no word for.
  for (const b of JSON.parse(out.replace(/-?\b(nan|NaN|inf|Infinity)\b/g, "null")).benchmarks)
    if (b.aggregate_name === "median") medians[b.run_name.replace(/\/real_time$/, "")] = b;
  const ms = (b) => b.real_time * { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[b.time_unit];
  const get = (name) => {
    if (!medians[name]) throw new Error(`${name} did not run:\n${out}`);
    return medians[name];
  };
  return {
    render: ms(get("BM_RenderLevelFrame")),
    sim: ms(get("BM_LevelFrame")),
    autoplay: Object.fromEntries(Object.entries(medians).filter(([n]) => n.startsWith("BM_AutoplayLevel/"))
                                   .map(([n, b]) => [n.replace("BM_AutoplayLevel/", ""), b.realtime_x])),
  };
}

function nativeAutoplay() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "posewall-bench-"));
  try {
    return realtime(execFileSync(path.join(release, "posewall"),
                                 ["--headless", "--autoplay", "--levels", String(levels), "--fast", "--seed", "3",
                                  "--data-dir", data], { encoding: "utf8" }));
  } finally {
    fs.rmSync(data, { recursive: true, force: true });
  }
}

async function main() {
  let total = 0;
  const sizes = [];
  for (const name of ["posewall.wasm", "posewall.js", "posewall.data"]) {
    const raw = fs.readFileSync(path.join(pageDir, name));
    const gz = zlib.gzipSync(raw, { level: 9 }).length;
    total += gz;
    sizes.push(`${name} ${(raw.length / 1e6).toFixed(2)} MB, gzip ${(gz / 1e6).toFixed(2)} MB`);
  }
  console.log(`download: ${sizes.join("; ")}; in all, gzip: ${(total / 1e6).toFixed(2)} MB (goal <= 6 MB)`);

  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}/`;
  const chromium = await launch();
  try {
    const starts = await pageStarts(chromium.browser, base);
    const native = nativeStart();
    console.log(`page open to the first frame of play drawn: median ${median(starts.drawn).toFixed(0)} ms, ` +
                `max ${Math.max(...starts.drawn).toFixed(0)} ms (shown, the next animation frame: median ` +
                `${median(starts.shown).toFixed(0)} ms; the game's first frame, the launch scene's: median ` +
                `${median(starts.first).toFixed(0)} ms) over ${runs} fresh profiles (goal <= 1500 ms); ` +
                `native window start to play: median ${native.median} ms, max ${native.max} ms: ` +
                `${(median(starts.drawn) / native.median).toFixed(1)}x native`);

    const largest = largestLevel();
    const played = await levelFrames(chromium.browser, base, largest.level);
    const bench = nativeBench();
    const nativeFrame = bench.render + bench.sim;
    const med = median(played.frames);
    console.log(`frame of level ${largest.level} (${largest.boxes} wall boxes) in play at ${played.size.join("x")}, ` +
                `drawn: median ${med.toFixed(2)} ms, 95th percentile ${percentile(played.frames, 95).toFixed(2)} ms ` +
                `over ${played.frames.length} frames (goal <= 16.7 ms), of which the game's update and GL calls ` +
                `median ${median(played.calls).toFixed(2)} ms; native BM_RenderLevelFrame ` +
                `${bench.render.toFixed(2)} ms + BM_LevelFrame ${bench.sim.toFixed(3)} ms = ${nativeFrame.toFixed(2)} ms: ` +
                `${(med / nativeFrame).toFixed(2)}x native`);

    const web = await webAutoplay(chromium.browser, base);
    const own = nativeAutoplay();
    const perLevel = Object.entries(bench.autoplay).map(([n, x]) => `${n} ${Math.round(x)}x`).join(", ");
    console.log(`autoplay of ${levels} levels, fast, seed 3: ${web}x real time in the browser, ${own}x natively ` +
                `(${(web / own).toFixed(2)} of native); native BM_AutoplayLevel realtime_x: ${perLevel}`);
  } finally {
    await chromium.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
