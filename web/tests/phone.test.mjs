// The page played as a phone: consent, the menu, map 1 by touch with two
// fingers, saves that outlast a reload and a closed tab, one game per
// browser, a pause while hidden, sound after the first touch, and a clean
// console throughout. The steps follow one player, so they run in order;
// each leaves a screenshot in build/web-test/.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import * as h from './harness.mjs';

describe('the page on a phone', () => {
  let server, browser, context, page, fingers, problems;
  let startedAt;

  before(async () => {
    server = await h.servePage();
    browser = await h.launchBrowser();
    context = await h.phoneContext(browser);
    page = await context.newPage();
    problems = h.watchPage(page);
  });

  after(async () => {
    await browser?.close();
    server?.close();
  });

  it('shows a loading bar, then fills the screen at the device pixel ratio and asks for consent first', async () => {
    // The content is held back a moment, as on a slow line.
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await page.route('**/inkblade.data', async (route) => { await held; await route.continue(); });
    await page.goto(server.url);
    await page.locator('#loading').waitFor({ state: 'visible' });
    await h.shoot(page, '00-loading');
    const filled = await page.evaluate(() => {
      const bar = document.getElementById('bar');
      return bar.firstElementChild.getBoundingClientRect().width / bar.getBoundingClientRect().width;
    });
    assert.ok(filled < 0.5, `the bar is ${Math.round(filled * 100)}% full before the data came`);
    release();
    await h.waitReady(page);
    await page.unroute('**/inkblade.data');
    const s = await h.waitFor(page, 'the consent screen', (s) => s.scene === 'GDPR');
    assert.equal(s.log_errors, 0);
    const size = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight,
               ratio: window.devicePixelRatio };
    });
    assert.deepEqual([size.cssWidth, size.cssHeight], [844, 390], 'the canvas covers the whole page');
    assert.deepEqual([size.width, size.height], [844 * size.ratio, 390 * size.ratio], 'one canvas pixel per device pixel');
    assert.ok(await h.centreOf(page, 'Btn Accept'), 'Accept is on the screen');
    assert.ok(await page.locator('#turn').isHidden(), 'no turn-your-phone note in landscape');
    assert.ok(await page.locator('#loading').isHidden(), 'the loading bar is gone');
    await h.shoot(page, '01-consent');
  });

  it('starts the sound on the first touch', async () => {
    // Where the browser holds sound back until a gesture (a phone's does;
    // a headless one may not), none plays before the first touch.
    const policy = await page.evaluate(() => navigator.getAutoplayPolicy?.('audiocontext') ?? 'unknown');
    if (policy === 'disallowed')
      assert.notEqual(await page.evaluate(() => window.inkblade.audioState()), 'running',
        'no sound before the player touched the page');
    fingers = await h.Fingers.on(page);
    await h.tapElement(page, fingers, 'Btn Accept');
    await page.waitForFunction(() => window.inkblade.audioState() === 'running', null, { timeout: 5000 });
  });

  it('opens the menu and starts map 1 by touch', async () => {
    await h.waitFor(page, 'the menu', (s) => s.scene === 'Menu');
    await h.shoot(page, '02-menu-intro');
    await h.tapElement(page, fingers, 'Canvas/Intro');
    await h.tapElement(page, fingers, 'Canvas/Main Screen/Btn Play');
    // The first map is the first button of the first row of page 1.
    await h.waitForElement(page, 'Canvas/Maps Screen/Pages/Page 1/Rows/[0]/[0]');
    await page.waitForTimeout(500);
    await h.shoot(page, '03-maps');
    await h.tapElement(page, fingers, 'Canvas/Maps Screen/Pages/Page 1/Rows/[0]/[0]');
    const s = await h.waitFor(page, 'map 1', (s) => s.scene === 'map1' && Array.isArray(s.player), 60000);
    startedAt = s.player;
    await h.shoot(page, '04-map1');
  });

  it('walks with one finger on the joystick while a second one strikes', async () => {
    const stick = await h.waitForElement(page, 'Joystick');
    const attack = await h.waitForElement(page, 'Btn Attack');
    // A first tap starts the level where it waits for the player.
    await fingers.tap(attack);
    await fingers.press(0, stick);
    await fingers.move(0, { x: stick.x + 20, y: stick.y });
    await fingers.move(0, { x: stick.x + 45, y: stick.y });
    const before = (await h.summary(page)).player;
    await fingers.press(1, attack);
    await page.waitForTimeout(1500);
    await h.shoot(page, '05-walking-and-striking');
    const during = await h.summary(page);
    await fingers.lift(1);
    await fingers.lift(0);
    assert.ok(during.player[0] > before[0] + 0.5,
      `the player walked right: from ${before} to ${during.player}`);
    assert.ok(during.player[0] > startedAt[0]);
  });

  it('stops the game while the page is hidden', async () => {
    // Headless chromium keeps every tab visible (another tab in front, a
    // minimised window), so the page is told it was hidden as a browser
    // tells it: visibilityState and the visibilitychange event.
    const setVisibility = (state) => page.evaluate((state) => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => state === 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    }, state);
    await setVisibility('hidden');
    const hidden = await h.summary(page);
    await page.waitForTimeout(1000);
    const later = await h.summary(page);
    assert.equal(later.frames, hidden.frames, 'no frame ran while hidden');
    assert.equal(later.game_seconds, hidden.game_seconds);
    assert.equal(await page.evaluate(() => window.inkblade.audioState()), 'suspended', 'the sound stops too');
    await setVisibility('visible');
    const back = await h.waitFor(page, 'the game going again', (s) => s.frames > later.frames + 10);
    assert.equal(await page.evaluate(() => window.inkblade.audioState()), 'running');
    // The time away is not played: the clock goes on from where it stopped.
    assert.ok(back.game_seconds < later.game_seconds + 1,
      `the game clock jumped from ${later.game_seconds} to ${back.game_seconds}`);
  });

  it('keeps the consent and the progress after a reload', async () => {
    // Whatever the last commit was, it reaches IndexedDB before the reload.
    await page.evaluate(() => window.inkblade.savesSettled());
    await page.reload();
    await h.waitReady(page);
    const s = await h.waitFor(page, 'the menu', (s) => s.scene === 'Menu' || s.scene === 'GDPR');
    assert.equal(s.scene, 'Menu', 'the consent is remembered: no consent screen');
    await h.shoot(page, '06-after-reload');
  });

  it('says the game is open elsewhere in a second tab', async () => {
    const second = await context.newPage();
    const secondProblems = h.watchPage(second);
    await second.goto(server.url);
    await second.locator('#elsewhere').waitFor({ state: 'visible', timeout: 10000 });
    assert.equal(await second.evaluate(() => window.inkblade.ready()), false, 'the second tab runs no game');
    await h.shoot(second, '07-second-tab');
    await page.waitForTimeout(1000);
    assert.equal(await second.evaluate(() => window.inkblade.ready()), false, 'and keeps waiting');
    await second.close();
    assert.deepEqual(secondProblems, []);
  });

  it('had no error in the console and no failed request', () => {
    assert.deepEqual(problems, []);
  });
});

describe('a map played through on the page', () => {
  let server, browser, context, problems;

  before(async () => {
    server = await h.servePage();
    browser = await h.launchBrowser();
    context = await h.phoneContext(browser);
  });

  after(async () => {
    await browser?.close();
    server?.close();
  });

  it('saves the result when the panel shows, and a closed tab keeps it', async () => {
    // The bot plays map 1 through; the result panel's save must be in
    // IndexedDB by the time the panel is up.
    let page = await context.newPage();
    problems = h.watchPage(page);
    await page.goto(`${server.url}?scene=map1&bot`);
    await h.waitReady(page);
    const done = await h.waitFor(page, 'the end of map 1', (s) => s.outcome && s.outcome !== 'running', 120000);
    assert.equal(done.outcome, 'completed');
    await h.waitForElement(page, 'PanelLevelCompleted');
    await page.evaluate(() => window.inkblade.savesSettled());
    await h.shoot(page, '08-result-panel');
    await page.close();

    // A new tab, as after the browser killed the first: map 2 is open.
    page = await context.newPage();
    problems.push(...h.watchPage(page));
    await page.goto(server.url);
    await h.waitReady(page);
    await h.waitFor(page, 'the menu', (s) => s.scene === 'Menu' || s.scene === 'GDPR');
    const fingers = await h.Fingers.on(page);
    if ((await h.summary(page)).scene === 'GDPR') await h.tapElement(page, fingers, 'Btn Accept');
    await h.waitFor(page, 'the menu', (s) => s.scene === 'Menu');
    await h.tapElement(page, fingers, 'Canvas/Intro');
    await h.tapElement(page, fingers, 'Canvas/Main Screen/Btn Play');
    await h.waitForElement(page, 'Canvas/Maps Screen/Pages/Page 1/Rows/[0]/[1]');
    await page.waitForTimeout(500);
    await h.shoot(page, '09-map2-open');
    await h.tapElement(page, fingers, 'Canvas/Maps Screen/Pages/Page 1/Rows/[0]/[1]');
    await h.waitFor(page, 'map 2', (s) => s.scene === 'map2', 60000);
    assert.deepEqual(problems, []);
  });
});

describe('a phone held upright', () => {
  it('is asked to turn, and the game fills the screen once it does', async () => {
    const server = await h.servePage();
    const browser = await h.launchBrowser();
    try {
      const context = await h.phoneContext(browser, { context: { viewport: { width: 390, height: 844 } } });
      const page = await context.newPage();
      const problems = h.watchPage(page);
      await page.goto(server.url);
      await h.waitReady(page);
      await page.locator('#turn').waitFor({ state: 'visible', timeout: 5000 });
      await h.shoot(page, '10-portrait');
      await page.setViewportSize({ width: 844, height: 390 });
      await page.locator('#turn').waitFor({ state: 'hidden', timeout: 5000 });
      const ratio = await page.evaluate(() => window.devicePixelRatio);
      await page.waitForFunction((r) => document.getElementById('canvas').width === 844 * r, ratio, { timeout: 5000 });
      await h.shoot(page, '11-turned');
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
      server.close();
    }
  });
});
