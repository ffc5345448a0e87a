// The page against the services' local server (the native program's serve-services): its events
// reach the collector exactly once across a reload, and its remote configuration is fetched and
// kept for an offline start.
"use strict";
const assert = require("node:assert");
const { execFileSync, spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { test, before, after } = require("node:test");
const { serve, launch } = require("./browser");

const root = path.resolve(__dirname, "../..");
const templatePath = "/v1/projects/posewall/remoteConfig";
// The game's identity in the shipped build settings: its items in local storage start with it.
const identity = "com.posewall.game";

// The native program: POSEWALL_NATIVE, else a debug or release build of this tree, else one built
// now (a clean clone in CI has the debug build by the time the browser tests run).
function nativeProgram() {
  if (process.env.POSEWALL_NATIVE) return process.env.POSEWALL_NATIVE;
  for (const preset of ["debug", "release"]) {
    const file = path.join(root, "build", preset, "posewall");
    if (fs.existsSync(file)) return file;
  }
  execFileSync("cmake", ["--preset", "debug"], { cwd: root, stdio: "inherit" });
  execFileSync("cmake", ["--build", "--preset", "debug", "--target", "posewall", "-j", process.env.POSEWALL_JOBS || "5"],
               { cwd: root, stdio: "inherit" });
  return path.join(root, "build", "debug", "posewall");
}

// serve-services on a free loopback port, its data in a folder of its own, serving `template`.
function startServices(template) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "posewall-services-"));
  fs.writeFileSync(path.join(dir, "remote_config.json"), JSON.stringify(template));
  const child = spawn(nativeProgram(), ["serve-services", "--port", "0", "--data-dir", dir],
                      { stdio: ["ignore", "pipe", "pipe"] });
  let err = "";
  child.stderr.on("data", (d) => { err += d; });
  return new Promise((resolve, reject) => {
    let out = "";
    child.stdout.on("data", (d) => {
      out += d;
      const m = /serving on (http:\/\/127\.0\.0\.1:\d+)/.exec(out);
      if (m) resolve({ child, dir, address: m[1] });
    });
    child.on("exit", (code) => reject(new Error(`serve-services ended (${code}): ${err}`)));
  });
}

async function stopServices(services) {
  if (services.child.exitCode === null) {
    const ended = new Promise((resolve) => services.child.once("exit", resolve));
    services.child.kill("SIGTERM");
    await ended;
  }
}

// The events the collector stored, as JSON texts (read with Python's sqlite3: node has none).
function storedEvents(services) {
  const script = "import sqlite3, sys, json\n" +
    "db = sqlite3.connect(sys.argv[1])\n" +
    "print(json.dumps([r[0] for r in db.execute('SELECT json FROM events ORDER BY id')]))\n";
  return JSON.parse(execFileSync("python3", ["-c", script, path.join(services.dir, "collector.db")]).toString());
}

// An event as the collector and the log both know it: client_ts is moved onto the collector's clock
// when sent, so it is left out; keys in one order.
function identityOf(text) {
  const e = JSON.parse(text);
  delete e.client_ts;
  return JSON.stringify(Object.keys(e).sort().reduce((o, k) => ((o[k] = e[k]), o), {}));
}

function counts(texts) {
  const m = new Map();
  for (const t of texts) m.set(identityOf(t), (m.get(identityOf(t)) || 0) + 1);
  return m;
}

const storageItem = (page, name) => page.evaluate((n) => window.localStorage.getItem(n), name);
const queuedEvents = (page) => page.evaluate((prefix) =>
  Object.keys(window.localStorage).filter((k) => k.startsWith(prefix)).length, identity + ".analytics_queue.e.");
const keptFile = (page, name) => storageItem(page, `${identity}.data.file.${name}`);
const lines = (text) => (text || "").split("\n").filter((l) => l.length > 0);

// The kept copy of a file of the page's data folder once `ready` holds of its text: the page keeps
// its files every couple of seconds, and at once when told it is being left.
async function keptWhen(page, name, ready, timeoutMs = 20000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    await page.evaluate(() => Module._posewall_page_leaving());
    const text = await keptFile(page, name);
    if (ready(text) || Date.now() > until) return text;
    await new Promise((r) => setTimeout(r, 200));
  }
}

const bannerTemplate = {
  parameters: { ad_banner: { defaultValue: { value: JSON.stringify({ default: "u,a1" }) } } },
};

let site, chromium, base;
before(async () => {
  nativeProgram();
  site = await serve();
  base = `http://127.0.0.1:${site.address().port}/`;
  chromium = await launch();
});
after(async () => {
  await chromium.close();
  site.close();
});

function gameUrl(services, extra = "") {
  return base + `?collector=${encodeURIComponent(services.address)}` +
    `&remote-config=${encodeURIComponent(services.address + templatePath)}` + extra;
}

test("the page's events reach the collector exactly once, and a reload mid-way loses none", async () => {
  const services = await startServices(bannerTemplate);
  const context = await chromium.browser.createIncognitoBrowserContext();
  try {
    const page = await context.newPage();
    const said = [];
    page.on("console", (m) => said.push(m.text()));
    // What the page's fetch sent of each batch and what came back.
    const batches = [];
    page.on("response", (r) => {
      if (!r.url().endsWith("/events") || r.request().method() !== "POST") return;
      const h = r.request().headers();
      batches.push({ status: r.status(), encoding: h["content-encoding"], signed: !!h.authorization });
    });
    // A first visit makes its session's events; the page is reloaded while they are still queued
    // (the reload itself sends them, and may cut that request short).
    await page.goto(gameUrl(services));
    await page.waitForFunction((prefix) =>
      Object.keys(window.localStorage).some((k) => k.startsWith(prefix)), { timeout: 60000 },
      identity + ".analytics_queue.e.");
    const queuedAtReload = await queuedEvents(page);
    // The page opened again, with the bot playing a level this time; its end sends what is queued.
    await page.goto(gameUrl(services, "&autoplay&levels=1&fast"));
    await page.waitForFunction(() => /^autoplay/.test(document.body.dataset.status || ""), { timeout: 120000 });
    assert.strictEqual(await page.evaluate(() => document.body.dataset.status), "autoplay done", said.join("\n"));
    await page.waitForFunction((prefix) =>
      !Object.keys(window.localStorage).some((k) => k.startsWith(prefix)), { timeout: 60000 },
      identity + ".analytics_queue.e.").catch(() => {});
    assert.strictEqual(await queuedEvents(page), 0, "the queue is sent empty\n" + said.join("\n"));
    // The event log kept in the page's storage is every event the game made, both visits.
    await page.evaluate(() => Module._posewall_page_leaving());
    const made = lines(await keptFile(page, "analytics_events.jsonl"));
    assert.ok(made.length > queuedAtReload && queuedAtReload > 0, `${queuedAtReload} then ${made.length} events`);

    assert.ok(batches.length > 0 && batches.every((b) => b.encoding === "gzip" && b.signed),
              JSON.stringify(batches));
    assert.ok(batches.some((b) => b.status === 200), JSON.stringify(batches));
    const stored = counts(storedEvents(services));
    let extra = 0;
    for (const [event, n] of counts(made)) {
      const got = stored.get(event) || 0;
      assert.ok(got >= n, "never reached the collector: " + event);
      extra += got - n;
      stored.delete(event);
    }
    assert.deepStrictEqual([...stored.keys()], [], "the collector has events the game never made");
    // Only the batch in flight at the reload may have been sent twice.
    assert.ok(extra <= queuedAtReload, `${extra} events stored twice (${queuedAtReload} queued at the reload)`);
  } finally {
    await context.close();
    await stopServices(services);
  }
});

test("the page fetches the remote configuration with its ETag and starts offline from the copy kept", async () => {
  const services = await startServices(bannerTemplate);
  const context = await chromium.browser.createIncognitoBrowserContext();
  try {
    const page = await context.newPage();
    const said = [];
    page.on("console", (m) => said.push(m.text()));
    await page.goto(gameUrl(services, "&autoplay&levels=1&fast"));
    await page.waitForFunction(() => /^autoplay/.test(document.body.dataset.status || ""), { timeout: 120000 });
    const cache = JSON.parse(await keptWhen(page, "remote_config_cache.json", (t) => t !== null) || "null");
    assert.ok(cache, "no copy of the remote configuration kept\n" + said.join("\n"));
    const answer = await fetch(services.address + templatePath, { headers: { "If-None-Match": cache.etag } });
    assert.strictEqual(answer.status, 304, "the copy kept carries the server's ETag");
    // The bot played before the answer came (its loop holds the page's event loop), so this visit's
    // waterfalls were the built-in ones.
    const remoteUses = (t) => lines(t).filter((l) => l.includes("remote ad config")).length;
    const before = remoteUses(await keptFile(page, "remoteconfig_events.jsonl"));

    // Offline: the server is gone, and the next visit starts from the copy kept.
    await stopServices(services);
    said.length = 0;
    await page.goto(gameUrl(services));
    await page.waitForFunction(() => document.body.dataset.status === "playing", { timeout: 60000 });
    const after = remoteUses(await keptWhen(page, "remoteconfig_events.jsonl", (t) => remoteUses(t) > before));
    assert.ok(after > before, "the offline start did not use the copy kept\n" + said.join("\n"));
  } finally {
    await context.close();
    await stopServices(services);
  }
});

test("a page left with events queued sends them as it goes", async () => {
  const services = await startServices(bannerTemplate);
  const context = await chromium.browser.createIncognitoBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(gameUrl(services));
    // The collector has answered init (nothing else is sent before the 20 s interval).
    await page.waitForFunction((prefix) =>
      Object.keys(window.localStorage).some((k) => k.startsWith(prefix)), { timeout: 60000 },
      identity + ".analytics_queue.e.");
    await new Promise((r) => setTimeout(r, 1000));
    const queued = await queuedEvents(page);
    assert.strictEqual(storedEvents(services).length, 0);
    await page.goto("about:blank");
    let stored = 0;
    for (let i = 0; i < 50 && stored < queued; ++i) {
      await new Promise((r) => setTimeout(r, 100));
      stored = storedEvents(services).length;
    }
    assert.ok(stored >= queued, `${stored} of the ${queued} queued events reached the collector`);
  } finally {
    await context.close();
    await stopServices(services);
  }
});
