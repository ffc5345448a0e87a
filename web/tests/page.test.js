// The page as a player meets it, in headless chromium.
"use strict";
const assert = require("node:assert");
const { test, before, after } = require("node:test");
const { serve, launch, open } = require("./browser");

let server, chromium, base;
before(async () => {
  server = await serve();
  base = `http://127.0.0.1:${server.address().port}/`;
  chromium = await launch();
});
after(async () => {
  await chromium.close();
  server.close();
});

const fault = (page) => page.$eval("#fault", (f) => (f.style.display === "block" ? f.textContent : ""));

test("the page starts the game and its frames run", async () => {
  const { page, lines } = await open(chromium.browser, base, "playing");
  assert.strictEqual(await fault(page), "", lines.join("\n"));
  await page.close();
});

// What share of the canvas's pixels the play scene's wall (blue) and figure (orange) cover; the
// loading screen's lighter orange counts as neither. The context keeps its drawing buffer, so the
// frame read is the last one drawn.
function sceneColours() {
  const canvas = document.getElementById("canvas");
  const copy = document.createElement("canvas");
  copy.width = canvas.width;
  copy.height = canvas.height;
  const ctx = copy.getContext("2d");
  ctx.drawImage(canvas, 0, 0);
  const d = ctx.getImageData(0, 0, copy.width, copy.height).data;
  let wall = 0, figure = 0;
  for (let i = 0; i < d.length; i += 4) {
    const [r, g, b] = [d[i], d[i + 1], d[i + 2]];
    if (b > r + 80 && b > g + 30) ++wall;
    else if (r > 170 && g > 70 && g < 150 && b < 90) ++figure;
  }
  const n = d.length / 4;
  return { wall: wall / n, figure: figure / n };
}

test("the canvas shows the wall and the figure once play starts", async () => {
  const { page, lines } = await open(chromium.browser, base, "playing");
  assert.strictEqual(await fault(page), "", lines.join("\n"));
  // The first frames are the loading screen's; play follows within a few seconds.
  const shown = await page
    .waitForFunction((source) => {
      const seen = new Function("return " + source)()();
      return seen.wall > 0.02 && seen.figure > 0.005;
    }, { timeout: 30000 }, sceneColours.toString())
    .then(() => true, () => false);
  const seen = await page.evaluate(sceneColours);
  assert.ok(shown, `wall ${seen.wall}, figure ${seen.figure} of the canvas\n` + lines.join("\n"));
  await page.close();
});

// The bot's summary line: "1 runs: 1 won, 0 lost; level 1 -> 2; coins 0 -> 84".
function summary(lines) {
  const m = /level (\d+) -> (\d+); coins (\d+) -> (\d+)/.exec(lines.join("\n"));
  assert.ok(m, "no summary in:\n" + lines.join("\n"));
  return { levelFrom: +m[1], levelTo: +m[2], coinsFrom: +m[3], coinsTo: +m[4] };
}

async function autoplay(page, lines) {
  lines.length = 0;
  await page.waitForFunction(() => /^autoplay/.test(document.body.dataset.status || ""), { timeout: 120000 });
  assert.strictEqual(await page.evaluate(() => document.body.dataset.status), "autoplay done", lines.join("\n"));
}

test("the bot passes level 1 to the success screen, and a reload keeps the level and the coins", async () => {
  // A context of its own: its storage starts empty.
  const context = await chromium.browser.createIncognitoBrowserContext();
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  const played = page.goto(base + "?autoplay&levels=1&fast&seed=3");
  await autoplay(page, lines);
  await played;
  const first = summary(lines);
  assert.match(lines.join("\n"), /1 won, 0 lost/);
  assert.match(lines.join("\n"), /SuccScreen 1/);
  assert.deepStrictEqual([first.levelFrom, first.levelTo], [1, 2]);
  assert.ok(first.coinsTo > first.coinsFrom, lines.join("\n"));

  const reloaded = page.reload();
  await autoplay(page, lines);
  await reloaded;
  const second = summary(lines);
  assert.strictEqual(second.levelFrom, first.levelTo, lines.join("\n"));
  assert.strictEqual(second.coinsFrom, first.coinsTo, lines.join("\n"));
  await context.close();
});

test("sound starts on the first tap and not before", async () => {
  const context = await chromium.browser.createIncognitoBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(base);
    await page.waitForFunction(() => document.body.dataset.status === "playing", { timeout: 60000 });
    assert.strictEqual(await page.evaluate(() => Module.posewallAudio === undefined), true);
    await page.tap("#canvas");
    await page.waitForFunction(() => Module.posewallAudio && Module.posewallAudio.state === "running",
                               { timeout: 10000 });
  } finally {
    await context.close();
  }
});

test("a second tab on the same progress gets the message", async () => {
  const first = await open(chromium.browser, base, "playing");
  const second = await chromium.browser.newPage();
  await second.goto(base);
  await second.waitForFunction(() => document.getElementById("fault").style.display === "block", { timeout: 30000 });
  assert.match(await fault(second), /already open in another tab/);
  await second.close();
  await first.page.close();
});

test("a browser without WebGL 2 gets the message instead of a blank page", async () => {
  const bare = await launch({ webgl: false });
  try {
    const page = await bare.browser.newPage();
    await page.goto(base);
    await page.waitForFunction(() => document.getElementById("fault").style.display === "block", { timeout: 30000 });
    assert.match(await fault(page), /no WebGL 2/);
  } finally {
    await bare.close();
  }
});

test("a fault shows one line instead of a blank page", async () => {
  const cases = [
    { missing: [], query: "?autoplay&levels=0", message: /the page's options: .*levels/ },
    { missing: ["posewall.data"], query: "", message: /data \(posewall.data\) could not be downloaded \(404 Not Found\); reload/ },
    { missing: ["posewall.js"], query: "", message: /could not be loaded/ },
  ];
  for (const c of cases) {
    const broken = await serve({ missing: c.missing });
    const context = await chromium.browser.createIncognitoBrowserContext();
    try {
      const page = await context.newPage();
      await page.goto(`http://127.0.0.1:${broken.address().port}/${c.query}`);
      await page.waitForFunction(() => document.getElementById("fault").style.display === "block",
                                 { timeout: 30000 });
      assert.match(await fault(page), c.message, JSON.stringify(c));
    } finally {
      await context.close();
      broken.close();
    }
  }
});
