// The page when its data or its storage fails it: a line that says so, or play that goes on as
// documented, and never a blank page or progress lost.
"use strict";
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const { test } = require("node:test");
const { pageDir, servedPage } = require("./browser");

const storeItem = "com.posewall.game.prefs";
const served = servedPage();

const shown = (id) => (page) =>
  page.$eval(`#${id}`, (e) => (e.style.display === "block" ? e.textContent : ""));
const fault = shown("fault");
const notice = shown("notice");

// Where each file lies in posewall.data, as the game's script unpacks it.
function packageFiles() {
  const script = fs.readFileSync(path.join(pageDir, "posewall.js"), "utf8");
  const files = {};
  for (const m of script.matchAll(/"filename":"([^"]+)","start":(\d+),"end":(\d+)/g))
    files[m[1]] = { start: Number(m[2]), end: Number(m[3]) };
  return files;
}

// A page of its own (fresh storage) whose posewall.data is `change(bytes)`'s, or whose request is
// failed when change returns "abort".
async function pageWithData(change, setup) {
  const context = await served.chromium.browser.createIncognitoBrowserContext();
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  if (setup) await page.evaluateOnNewDocument(setup.fn, ...(setup.args || []));
  if (change) {
    await page.setRequestInterception(true);
    page.on("request", (request) => {
      if (!request.url().endsWith("/posewall.data")) return request.continue();
      const changed = change(Buffer.from(fs.readFileSync(path.join(pageDir, "posewall.data"))));
      if (changed === "abort") return request.abort("connectionreset");
      return request.respond({ status: 200, contentType: "application/octet-stream", body: changed });
    });
  }
  return { context, page, lines };
}

// Bytes of the packed file overwritten with text that no reader takes for its format.
function damage(...names) {
  const files = packageFiles();
  return (bytes) => {
    for (const name of names) {
      const f = files[name];
      assert.ok(f, `${name} is not in the package`);
      bytes.fill(0x7e, f.start + Math.floor((f.end - f.start) / 3), f.end);
    }
    return bytes;
  };
}

const inPlay = (page) =>
  page.waitForFunction(() => document.body.dataset.inPlayMs || document.getElementById("fault").style.display === "block",
                       { timeout: 60000 });
const faulted = (page) =>
  page.waitForFunction(() => document.getElementById("fault").style.display === "block", { timeout: 60000 });

test("a damaged file in the page's data: the game says so and plays on, or the page says why it cannot", async () => {
  const files = packageFiles();
  const levels = Object.keys(files).filter((f) => /^\/assets\/Level\/Level_\d+\.json$/.test(f));
  const cases = [
    // The first level of a new player: skipped for the next, with a notice in the game.
    { what: "the first level", change: damage("/assets/Level/Level_001.json"), plays: true,
      line: /Level_001.*; the next level that reads is played instead/ },
    // No text can be drawn: play goes on without it, and the error names the font.
    { what: "the font", change: damage("/assets/fonts/DejaVuSans-Bold.ttf"), plays: true,
      line: /text: no font to draw with: .*DejaVuSans-Bold\.ttf: table '.{4}' does not match its checksum/ },
    { what: "every level", change: damage(...levels), message: /no level of .* can be read/ },
    { what: "a download cut short", change: (bytes) => bytes.subarray(0, bytes.length - 1000),
      message: /data \(posewall\.data\) is damaged: \d+ bytes of \d+; reload the page/ },
    { what: "a download that fails", change: () => "abort",
      message: /data \(posewall\.data\) could not be downloaded .*; reload the page/ },
  ];
  for (const c of cases) {
    const { context, page, lines } = await pageWithData(c.change);
    try {
      await page.goto(served.base);
      if (c.plays) {
        await inPlay(page);
        assert.strictEqual(await fault(page), "", c.what + "\n" + lines.join("\n"));
        assert.match(lines.join("\n"), c.line, c.what);
      } else {
        await faulted(page);
        assert.match(await fault(page), c.message, c.what + "\n" + lines.join("\n"));
      }
    } finally {
      await context.close();
    }
  }
});

// Local storage that throws as a full one does on every write while window.posewallFull holds.
function fullStorage() {
  const setItem = Storage.prototype.setItem;
  window.posewallFull = true;
  Storage.prototype.setItem = function (key, value) {
    if (window.posewallFull) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    return setItem.call(this, key, value);
  };
}

test("storage that is full keeps what was saved, says so over the game, and saves again once it has room", async () => {
  const saved = JSON.stringify({ LevelNum: 3, Coins: 250 });
  const context = await served.chromium.browser.createIncognitoBrowserContext();
  try {
    const page = await context.newPage();
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    // The progress of an earlier session, before the storage filled up.
    await page.goto(served.base + "page.js");
    await page.evaluate((item, text) => localStorage.setItem(item, text), storeItem, saved);
    await page.evaluateOnNewDocument(fullStorage);

    // The bot stops rather than play on keeping nothing; what was saved stays.
    await page.goto(served.base + "?autoplay&levels=1&fast&seed=3");
    await page.waitForFunction(() => /^autoplay/.test(document.body.dataset.status || ""), { timeout: 120000 });
    assert.strictEqual(await page.evaluate(() => document.body.dataset.status), "autoplay failed", lines.join("\n"));
    assert.match(await notice(page), /progress cannot be saved right now: .*QuotaExceededError/);
    assert.strictEqual(await fault(page), "");
    assert.strictEqual(await page.evaluate((item) => localStorage.getItem(item), storeItem), saved);

    // A person plays on at the saved level; once there is room the waiting changes are stored.
    lines.length = 0;
    await page.goto(served.base);
    await inPlay(page);
    assert.strictEqual(await fault(page), "", lines.join("\n"));
    await page.waitForFunction(() => document.getElementById("notice").style.display === "block", { timeout: 30000 });
    assert.strictEqual(await page.evaluate((item) => localStorage.getItem(item), storeItem), saved);
    await page.evaluate(() => (window.posewallFull = false));
    await page.waitForFunction(() => document.getElementById("notice").style.display === "none", { timeout: 30000 });
    const stored = JSON.parse(await page.evaluate((item) => localStorage.getItem(item), storeItem));
    assert.strictEqual(stored.LevelNum, 3);
    assert.strictEqual(stored.Coins, 250);
    assert.ok(Object.keys(stored).length > 2, "the session's own changes are stored too: " + JSON.stringify(stored));
  } finally {
    await context.close();
  }
});

test("storage the browser refuses gets the message before the game starts", async () => {
  const context = await served.chromium.browser.createIncognitoBrowserContext();
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, "localStorage", {
        get() {
          throw new DOMException("Access is denied for this document.", "SecurityError");
        },
      });
    });
    await page.goto(served.base);
    await faulted(page);
    assert.match(await fault(page), /refuses this page its storage \(SecurityError\)/);
  } finally {
    await context.close();
  }
});
