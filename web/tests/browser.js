// Starts the built page on a loopback port and a headless system chromium with its software WebGL.
"use strict";
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const pageDir = process.env.POSEWALL_PAGE_DIR || path.resolve(__dirname, "../../build/web/page");
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream" };

// `missing`: names of the page's files answered 404, as a host that lost them would.
function serve({ missing = [] } = {}) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    const file = path.join(pageDir, name === "/" ? "index.html" : name);
    // Nothing outside the page's folder.
    if (!file.startsWith(pageDir + path.sep) || !fs.existsSync(file) || missing.includes(path.basename(file))) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function launch({ webgl = true } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "posewall-chromium-"));
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--no-first-run", `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  if (!webgl) args.push("--disable-webgl", "--disable-webgl2");
  const browser = await puppeteer.launch({
    executablePath: process.env.POSEWALL_CHROMIUM || "/usr/bin/chromium",
    headless: "new",
    args,
    userDataDir: profile,
  });
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// Opens the page and collects its console; resolves once the body's status is `status` (or a fault).
async function open(browser, url, status, timeout = 60000) {
  const page = await browser.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  await page.goto(url);
  await page.waitForFunction(
    (s) => document.body.dataset.status === s || document.getElementById("fault").style.display === "block",
    { timeout }, status);
  return { page, lines };
}

// The page served and a chromium for a test file's tests: started before them, stopped after. The
// object's server, chromium and base (the page's address) are there once the tests run.
function servedPage() {
  const { before, after } = require("node:test");
  const served = {};
  before(async () => {
    served.server = await serve();
    served.base = `http://127.0.0.1:${served.server.address().port}/`;
    served.chromium = await launch();
  });
  after(async () => {
    await served.chromium.close();
    served.server.close();
  });
  return served;
}

// Run in the page (page.evaluate): what share of the canvas's pixels the play scene's wall (blue)
// and figure (orange) cover; the loading screen's lighter orange counts as neither. The context
// keeps its drawing buffer, so the frame read is the last one drawn.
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

module.exports = { serve, launch, open, pageDir, servedPage, sceneColours };
