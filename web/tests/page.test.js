// The page as a player meets it, in headless chromium.
"use strict";
const assert = require("node:assert");
const { test } = require("node:test");
const { serve, launch, open, servedPage, sceneColours } = require("./browser");

const served = servedPage();

const fault = (page) => page.$eval("#fault", (f) => (f.style.display === "block" ? f.textContent : ""));

test("the page starts the game and its frames run", async () => {
  const { page, lines } = await open(served.chromium.browser, served.base, "playing");
  assert.strictEqual(await fault(page), "", lines.join("\n"));
  await page.close();
});

test("the canvas shows the wall and the figure once play starts", async () => {
  const { page, lines } = await open(served.chromium.browser, served.base, "playing");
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
  const context = await served.chromium.browser.createIncognitoBrowserContext();
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  const played = page.goto(served.base + "?autoplay&levels=1&fast&seed=3");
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
  const context = await served.chromium.browser.createIncognitoBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(served.base);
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
  const first = await open(served.chromium.browser, served.base, "playing");
  const second = await served.chromium.browser.newPage();
  await second.goto(served.base);
  await second.waitForFunction(() => document.getElementById("fault").style.display === "block", { timeout: 30000 });
  assert.match(await fault(second), /already open in another tab/);
  await second.close();
  await first.page.close();
});

test("a browser without WebGL 2 gets the message instead of a blank page", async () => {
  const bare = await launch({ webgl: false });
  try {
    const page = await bare.browser.newPage();
    await page.goto(served.base);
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
    const context = await served.chromium.browser.createIncognitoBrowserContext();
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
