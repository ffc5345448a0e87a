// What a player does in the page: touches, taps on buttons, an ad, a turned phone, a lost picture,
// the bot at the page's pace. The game's state is read through Module.posewallProbe() (app/web/Probe.h).
"use strict";
const assert = require("node:assert");
const { test } = require("node:test");
const { servedPage, sceneColours } = require("./browser");

const served = servedPage();

const probe = (page) => page.evaluate(() => Module.posewallProbe());

// A page of its own (fresh storage, its own lock on the progress) at the given size, once the
// game's first frame ran. `before` runs in the page before its scripts.
async function play({ width = 800, height = 600, query = "", status = "playing", before } = {}) {
  const context = await served.chromium.browser.createIncognitoBrowserContext();
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  await page.setViewport({ width, height });
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(served.base + query);
  await page.waitForFunction(
    (s) => document.body.dataset.status === s || document.getElementById("fault").style.display === "block",
    { timeout: 60000 }, status);
  assert.strictEqual(await page.$eval("#fault", (f) => f.textContent), "", lines.join("\n"));
  return { page, lines, close: () => context.close() };
}

// Where the page shows a point of the device screen (pixels from its bottom left): the picture is
// fitted into the canvas at the device's aspect and centred. The test's own arithmetic, so that a
// wrong mapping in the game is caught.
async function onPage(page, [x, y]) {
  const { screen } = await probe(page);
  const box = await page.$eval("#canvas", (c) => {
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const scale = Math.min(box.width / screen[0], box.height / screen[1]);
  const left = box.left + (box.width - screen[0] * scale) / 2;
  const top = box.top + (box.height - screen[1] * scale) / 2;
  return { x: left + x * scale, y: top + (screen[1] - y) * scale };
}

async function button(page, name, timeout = 20000) {
  await page.waitForFunction((n) => Module.posewallProbe().buttons[n] !== undefined, { timeout }, name);
  const [x, y, w, h] = (await probe(page)).buttons[name];
  return onPage(page, [x + w / 2, y + h / 2]);
}

async function tap(page, name) {
  const at = await button(page, name);
  await page.touchscreen.tap(at.x, at.y);
}

// A finger pressed at a fraction of the device screen and moved sideways by `dx` of its width.
async function drag(page, [fx, fy], dx, steps = 8) {
  const { screen } = await probe(page);
  const from = await onPage(page, [fx * screen[0], fy * screen[1]]);
  const to = await onPage(page, [(fx + dx) * screen[0], fy * screen[1]]);
  const cdp = await page.target().createCDPSession();
  const touch = (type, p) =>
    cdp.send("Input.dispatchTouchEvent", { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
  await touch("touchStart", from);
  for (let i = 1; i <= steps; ++i) {
    await touch("touchMove", { x: from.x + (to.x - from.x) * i / steps, y: from.y });
    await page.evaluate(() => new Promise(requestAnimationFrame));
  }
  await touch("touchEnd");
  await cdp.detach();
}


async function sceneShown(page, timeout = 30000) {
  return page
    .waitForFunction((source) => {
      const seen = new Function("return " + source)()();
      return seen.wall > 0.01 && seen.figure > 0.002;
    }, { timeout }, sceneColours.toString())
    .then(() => true, () => false);
}

// The game's state settles into play; the figure's pose is then the drag's.
const inPlay = (page) => page.waitForFunction(() => Module.posewallProbe().state === 1, { timeout: 30000 });

test("a tap on the HUD's buttons opens their screens where the picture shows them, on any page shape", async () => {
  // The default phone is 9:20: in a landscape page and in a narrow one the picture has bars.
  for (const [width, height] of [[800, 600], [360, 900]]) {
    const p = await play({ width, height });
    try {
      await inPlay(p.page);
      await tap(p.page, "BtnSetting");
      await p.page.waitForFunction(() => Module.posewallProbe().screens.some((s) => /Setting/.test(s)),
                                   { timeout: 10000 })
        .catch(async () => assert.fail(`${width}x${height}: ${JSON.stringify(await probe(p.page))}`));
    } finally {
      await p.close();
    }
  }
});

test("a touch drag changes the pose", async () => {
  const p = await play();
  try {
    await inPlay(p.page);
    const before = (await probe(p.page)).pose;
    await drag(p.page, [0.5, 0.26], 0.3);
    const after = (await probe(p.page)).pose;
    assert.ok(Math.abs(after - before) > 0.05, `pose ${before} -> ${after}`);
  } finally {
    await p.close();
  }
});

test("a rewarded video's test ad shows over the game and closes on its button", async () => {
  const p = await play();
  try {
    await inPlay(p.page);
    // The failure screen offers a video after a run that hits its wall: press, and let it run.
    await drag(p.page, [0.5, 0.26], 0.0, 2);
    await p.page.waitForFunction(() => Module.posewallProbe().buttons.BtnRevive !== undefined ||
                                       Module.posewallProbe().buttons.BtnSkip !== undefined,
                                 { timeout: 60000 });
    const offered = (await probe(p.page)).buttons;
    await tap(p.page, offered.BtnRevive ? "BtnRevive" : "BtnSkip");
    // The game waits beneath the ad (paused from the frame after the one that showed it).
    await p.page.waitForFunction(() => Module.posewallProbe().ad && Module.posewallProbe().paused,
                                 { timeout: 20000 });
    await tap(p.page, "Close");
    await p.page.waitForFunction(() => !Module.posewallProbe().ad && !Module.posewallProbe().paused,
                                 { timeout: 10000 });
  } finally {
    await p.close();
  }
});

test("a page resized or turned mid-level follows with its canvas and picture, and the level goes on", async () => {
  const p = await play();
  try {
    await inPlay(p.page);
    await drag(p.page, [0.5, 0.26], 0.2);
    const was = await probe(p.page);
    // Turned to portrait, then to a phone's landscape.
    for (const [width, height] of [[450, 800], [900, 420]]) {
      await p.page.setViewport({ width, height });
      await p.page.waitForFunction((w, h) => {
        const c = document.getElementById("canvas");
        return c.width === Math.round(w * devicePixelRatio) && c.height === Math.round(h * devicePixelRatio);
      }, { timeout: 10000 }, width, height);
      assert.ok(await sceneShown(p.page), `${width}x${height}: ${JSON.stringify(await p.page.evaluate(sceneColours))}`);
      const now = await probe(p.page);
      assert.strictEqual(now.level, was.level);
      assert.strictEqual(now.state, 1, "still in the level");
      assert.strictEqual(await p.page.$eval("#fault", (f) => f.style.display), "", "no fault");
    }
    // Touches still land on the picture as it is drawn now.
    await tap(p.page, "BtnSetting");
    await p.page.waitForFunction(() => Module.posewallProbe().screens.some((s) => /Setting/.test(s)),
                                 { timeout: 10000 });
  } finally {
    await p.close();
  }
});

test("a lost WebGL context says so and the picture comes back with the game where it was", async () => {
  const p = await play();
  try {
    await inPlay(p.page);
    assert.ok(await sceneShown(p.page));
    const was = await probe(p.page);
    await p.page.evaluate(() => {
      window.loseContext = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
      window.loseContext.loseContext();
    });
    await p.page.waitForFunction(() => document.body.dataset.status === "context lost", { timeout: 10000 });
    const notice = await p.page.$eval("#notice", (n) => (n.style.display === "block" ? n.textContent : ""));
    assert.match(notice, /picture/);
    assert.strictEqual((await probe(p.page)).paused, true, "nothing plays unseen");
    await p.page.evaluate(() => window.loseContext.restoreContext());
    await p.page.waitForFunction(() => document.body.dataset.status === "playing", { timeout: 10000 });
    // Drawn afresh: meshes, pictures and text made again on the new context.
    assert.ok(await sceneShown(p.page), JSON.stringify(await p.page.evaluate(sceneColours)));
    const now = await probe(p.page);
    assert.strictEqual(now.level, was.level);
    assert.strictEqual(now.paused, false);
    assert.strictEqual(await p.page.$eval("#notice", (n) => n.style.display), "none");
  } finally {
    await p.close();
  }
});

test("the notch rule takes the page's safe-area inset where it covers the picture", async () => {
  // The browser's inset, as a phone with a notch gives it (40 CSS pixels at the top).
  const notched = () => document.addEventListener("DOMContentLoaded", () => {
    const style = document.createElement("style");
    style.textContent = "#safe-area { padding-top: 40px !important; }";
    document.head.appendChild(style);
  });
  const tops = {};
  // In a 800 x 600 page the 9:20 picture fills the height: 40 CSS pixels are 160 of its pixels. In a
  // 360 x 1000 page it has a bar of 100 above it, which keeps it clear of the notch.
  for (const [width, height, lowered] of [[800, 600, 160], [360, 1000, 0]]) {
    for (const inset of [false, true]) {
      const p = await play({ width, height, before: inset ? notched : undefined });
      try {
        await inPlay(p.page);
        const [, y, , h] = (await probe(p.page)).buttons.BtnSetting;
        tops[`${width}x${height}${inset ? " notched" : ""}`] = y + h;
      } finally {
        await p.close();
      }
    }
    const plain = tops[`${width}x${height}`], notchedTop = tops[`${width}x${height} notched`];
    assert.ok(Math.abs(plain - notchedTop - lowered) < 2, JSON.stringify(tops));
  }
});

test("the bot plays at the page's frame pace, drawn, and fast in slices that keep the page responsive", async () => {
  const drawn = await play({ query: "?autoplay&levels=1&seed=3", status: "bot playing" });
  try {
    // Its frames are shown while it plays.
    assert.ok(await sceneShown(drawn.page, 60000), JSON.stringify(await drawn.page.evaluate(sceneColours)));
    assert.strictEqual(await drawn.page.evaluate(() => document.body.dataset.status), "bot playing");
    await drawn.page.waitForFunction(() => /^autoplay/.test(document.body.dataset.status), { timeout: 240000 });
    assert.strictEqual(await drawn.page.evaluate(() => document.body.dataset.status), "autoplay done",
                       drawn.lines.join("\n"));
    assert.match(drawn.lines.join("\n"), /1 runs: 1 won, 0 lost; level 1 -> 2/);
  } finally {
    await drawn.close();
  }
  const fast = await play({ query: "?autoplay&levels=20&fast&seed=3", status: "bot playing" });
  try {
    // The browser gets its frames while the bot plays: animation frames keep coming, none long.
    const seen = await fast.page.evaluate(() => new Promise((resolve) => {
      const times = [];
      const until = performance.now() + 1000;
      const count = (t) => {
        times.push(t);
        if (t < until && document.body.dataset.status === "bot playing") requestAnimationFrame(count);
        else resolve({ frames: times.length, longest: Math.max(...times.slice(1).map((x, i) => x - times[i])) });
      };
      requestAnimationFrame(count);
    }));
    assert.ok(seen.frames >= 5 && seen.longest < 100, JSON.stringify(seen));
    await fast.page.waitForFunction(() => /^autoplay/.test(document.body.dataset.status), { timeout: 240000 });
    assert.strictEqual(await fast.page.evaluate(() => document.body.dataset.status), "autoplay done");
    assert.match(fast.lines.join("\n"), /20 runs: /);
  } finally {
    await fast.close();
  }
});
