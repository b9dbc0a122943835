// Not a test: measures the page's frame rate in headless chromium, as the
// browser tests' phone (844 x 390 at twice the pixels), by counting
// requestAnimationFrame callbacks while the bot plays a scene.
//   INK_WEB_NPM=build/web-node INK_WEB_PAGE=$PWD/build/web node web/tests/frame-rate.mjs [SCENE...]
import * as h from './harness.mjs';

const scenes = process.argv.length > 2 ? process.argv.slice(2) : ['map1', 'map24 Boss'];
const ratio = Number(process.env.INK_WEB_RATIO || 2);
const server = await h.servePage();
const browser = await h.launchBrowser();
try {
  for (const scene of scenes) {
    const context = await h.phoneContext(browser, { deviceScaleFactor: ratio });
    const page = await context.newPage();
    await page.goto(`${server.url}?scene=${encodeURIComponent(scene)}&bot`);
    await h.waitReady(page);
    await h.waitFor(page, scene, (s) => s.scene === scene, 60000);
    await page.waitForTimeout(2000);
    const fps = await h.frameRate(page, 10000);
    const s = await h.summary(page);
    console.log(JSON.stringify({ scene, device_pixel_ratio: ratio, fps: Math.round(fps * 10) / 10,
                                 game_seconds: s.game_seconds, objects: s.objects, outcome: s.outcome }));
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}
