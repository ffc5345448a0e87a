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

module.exports = { serve, launch, open, pageDir };
