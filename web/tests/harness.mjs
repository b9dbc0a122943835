// What the browser tests share: the page served from build/web on a port
// of its own, Debian's chromium driven as a phone held landscape, fingers
// on the screen, and a record of what the page said and fetched.
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const require = createRequire(path.resolve(process.env.INK_WEB_NPM || '.', 'node_modules', 'x.js'));
const { chromium } = require('playwright-core');

export const pageDir = process.env.INK_WEB_PAGE;
export const shotsDir = process.env.INK_WEB_SHOTS;

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// A static server for the page's folder, on 127.0.0.1 and a free port.
export async function servePage() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(pageDir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(pageDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

function findChromium() {
  if (process.env.INK_CHROMIUM) return process.env.INK_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('chromium is not on PATH (apt-get install chromium), nor named by INK_CHROMIUM');
  }
}

// Chromium with WebGL in software (SwiftShader) and none of its calls home.
export async function launchBrowser() {
  const args = [
    '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
    // Sound starts on the first touch, as a phone's browser allows.
    '--autoplay-policy=user-gesture-required',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  // playwright lets pages play sound unasked; a phone's browser does not.
  return chromium.launch({
    executablePath: findChromium(), headless: true, args,
    ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'],
  });
}

// A phone held landscape: touch, a small screen, twice as many pixels.
export async function phoneContext(browser, options = {}) {
  return browser.newContext({
    viewport: { width: 844, height: 390 },
    deviceScaleFactor: options.deviceScaleFactor ?? 2,
    isMobile: true,
    hasTouch: true,
    ...options.context,
  });
}

// Everything a page logged as an error, threw, or failed to fetch.
export function watchPage(page) {
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} (${r.failure()?.errorText})`));
  page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
  return problems;
}

export async function waitReady(page, timeout = 60000) {
  await page.waitForFunction(() => window.inkblade && window.inkblade.ready(), null, { timeout });
}

export async function summary(page) {
  return page.evaluate(() => window.inkblade.summary());
}

// Waits until the game's summary satisfies `check` (given the summary).
export async function waitFor(page, what, check, timeout = 30000) {
  const until = Date.now() + timeout;
  let last = null;
  while (Date.now() < until) {
    last = await summary(page).catch(() => null);
    if (last && check(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; the game last said ${JSON.stringify(last)}`);
}

// The middle of an interface element on the page, or null while it is not
// shown.
export async function centreOf(page, name) {
  const r = await page.evaluate((n) => window.inkblade.rect(n), name);
  return r ? { x: r.x + r.width / 2, y: r.y + r.height / 2 } : null;
}

export async function waitForElement(page, name, timeout = 30000) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    const c = await centreOf(page, name);
    if (c) return c;
    await page.waitForTimeout(100);
  }
  throw new Error(`'${name}' never showed`);
}

// Fingers through the DevTools protocol, so that several can be down at
// once (playwright's own touchscreen has one).
export class Fingers {
  constructor(session) {
    this.session = session;
    this.down = new Map();
  }
  static async on(page) {
    return new Fingers(await page.context().newCDPSession(page));
  }
  points() {
    return [...this.down].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 8, radiusY: 8, force: 1 }));
  }
  async press(id, p) {
    this.down.set(id, p);
    await this.session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: this.points() });
  }
  async move(id, p) {
    this.down.set(id, p);
    await this.session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: this.points() });
  }
  async lift(id) {
    this.down.delete(id);
    await this.session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: this.points() });
  }
  async tap(p) {
    await this.press(99, p);
    await new Promise((r) => setTimeout(r, 80));
    await this.lift(99);
  }
}

export async function tapElement(page, fingers, name) {
  const c = await waitForElement(page, name);
  await fingers.tap(c);
  return c;
}

export async function shoot(page, name) {
  fs.mkdirSync(shotsDir, { recursive: true });
  const file = path.join(shotsDir, `${name}.png`);
  await page.screenshot({ path: file });
  return file;
}

// Frames the page drew in `ms`, counted by requestAnimationFrame.
export async function frameRate(page, ms = 5000) {
  return page.evaluate((ms) => new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    function tick(now) {
      frames++;
      if (now - start < ms) requestAnimationFrame(tick);
      else resolve((frames - 1) * 1000 / (now - start));
    }
    requestAnimationFrame(tick);
  }), ms);
}
