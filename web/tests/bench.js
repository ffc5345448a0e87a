// Figures of the web build in headless chromium on this machine, beside the native program's:
//   node bench.js [native-program]   (default: the release build's posewall)
// - what a phone downloads: .wasm, .js and .data, gzip-compressed;
// - page open to the game's first frame (median and maximum of RUNS fresh profiles, default 5);
// - the bot's real-time factor with ?autoplay&fast against the native program's, same levels and seed.
"use strict";
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { serve, launch, pageDir } = require("./browser");

const native = process.argv[2] || path.resolve(__dirname, "../../build/release/posewall");
const runs = Number(process.env.RUNS || 5);
const levels = Number(process.env.LEVELS || 5);

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}

function realtime(text) {
  const m = /\((\d+(?:\.\d+)?)x real time\)/.exec(text);
  if (!m) throw new Error("no real-time factor in:\n" + text);
  return Number(m[1]);
}

async function main() {
  let total = 0;
  for (const name of ["posewall.wasm", "posewall.js", "posewall.data"]) {
    const raw = fs.readFileSync(path.join(pageDir, name));
    const gz = zlib.gzipSync(raw, { level: 9 }).length;
    total += gz;
    console.log(`${name}: ${(raw.length / 1e6).toFixed(2)} MB, gzip ${(gz / 1e6).toFixed(2)} MB`);
  }
  console.log(`download in all, gzip: ${(total / 1e6).toFixed(2)} MB`);

  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}/`;
  const chromium = await launch();
  try {
    const starts = [];
    for (let i = 0; i < runs; ++i) {
      const context = await chromium.browser.createIncognitoBrowserContext();
      const page = await context.newPage();
      await page.goto(base);
      await page.waitForFunction(() => document.body.dataset.status === "playing", { timeout: 60000 });
      starts.push(Number(await page.evaluate(() => document.body.dataset.statusMs)));
      await context.close();
    }
    console.log(`page open to the first frame: median ${median(starts).toFixed(0)} ms, ` +
                `max ${Math.max(...starts).toFixed(0)} ms over ${runs} fresh profiles`);

    const context = await chromium.browser.createIncognitoBrowserContext();
    const page = await context.newPage();
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    await page.goto(`${base}?autoplay&levels=${levels}&fast&seed=3`);
    await page.waitForFunction(() => /^autoplay/.test(document.body.dataset.status || ""), { timeout: 300000 });
    const web = realtime(lines.join("\n"));
    await context.close();
    let line = `autoplay of ${levels} levels, fast: ${web}x real time in the browser`;
    if (fs.existsSync(native)) {
      const data = fs.mkdtempSync(path.join(os.tmpdir(), "posewall-bench-"));
      try {
        const out = execFileSync(native, ["--headless", "--autoplay", "--levels", String(levels), "--fast",
                                          "--seed", "3", "--data-dir", data], { encoding: "utf8" });
        const own = realtime(out);
        line += `, ${own}x natively (${path.relative(path.resolve(__dirname, "../.."), native)}): ` +
                `${(web / own).toFixed(2)} of native`;
      } finally {
        fs.rmSync(data, { recursive: true, force: true });
      }
    }
    console.log(line);
  } finally {
    await chromium.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
