// Plays the browser build in headless chromium, served as `make web-serve` serves it:
// - the run scene comes up, a one-finger drag steers the runner, a page closed right after a gem
//   pickup keeps that gem (the next page's first report, before any play, has it);
// - a second tab of the same browser says the game is open elsewhere and starts nothing until
//   the first is closed, then takes over with the same store;
// - a two-finger pinch zooms the card viewer;
// - settings the game does not understand, a browser without IndexedDB and a page that cannot
//   start are said on the page;
// - the manifest is installable with its icons, the service worker starts the game offline;
// - the normal start (boot, intro) reaches the run scene.
// Writes a screenshot. Usage: node page-test.mjs <folder with velmoro.html> <screenshot path>
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(process.argv[2]);
const shot = process.argv[3];
const here = path.dirname(fileURLToPath(import.meta.url));
const debug = !!process.env.WEB_TEST_DEBUG;

// The page's own server, on a free port
const server = spawn('python3', [path.join(here, '..', 'scripts', 'web-serve.py'), root, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((ok, no) => {
  server.stdout.on('data', (d) => { const m = /(http:\S+)/.exec(String(d)); if (m) ok(m[1]); });
  server.on('exit', () => no(new Error('web-serve.py did not start')));
});

const fail = (why) => { throw new Error(why); };
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
});
const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
// Ads fill at once, consent already settled: nothing stands between the page and the run
const settings = 'ads=fill=1,latency=0&consent=not-required&scene=GameScene';

// A page with its console errors collected and a few helpers
async function open(context, query, what) {
  const page = await context.newPage();
  page.errors = [];
  page.on('console', (m) => { if (debug) console.log(`${what}: ${m.type()}: ${m.text()}`); if (m.type() === 'error') page.errors.push(m.text()); });
  page.on('pageerror', (e) => page.errors.push(String(e)));
  if (query !== null) await page.goto(`${base}?${query}`);
  return page;
}
const report = (page) => page.evaluate(() => window.gameReport || null);
async function runScene(page, what, timeout = 30000) {
  await page.waitForFunction(() => window.gameReport && window.gameReport.scene === 'GameScene' && window.gameReport.runner,
                             null, { timeout }).catch(() => fail(`${what}: no run scene within ${timeout / 1000} s (${page.errors.slice(-3).join(' | ')})`));
}
const messageShown = (page) => page.evaluate(() => {
  const box = document.getElementById('message');
  return box.style.display === 'flex' ? box.innerText : '';
});
const notices = (page) => page.evaluate(() => document.getElementById('notices').innerText);

// Touches through the browser's own touch events, at fractions of the game's area
async function fingers(page) {
  const cdp = await page.context().newCDPSession(page);
  const box = await page.locator('#canvas').boundingBox();
  const at = (fx, fy, id) => ({ x: box.x + fx * box.width, y: box.y + fy * box.height, id });
  return {
    box,
    send: (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p) => at(...p)) }),
    // Taps the middle of the UI object at `where` (an object, then children by name)
    tap: async (where) => {
      const rect = await page.evaluate((p) => Module.ccall('velmoro_where', 'string', ['string'], [p]), where);
      if (!rect) fail(`nothing to tap at ${where}`);
      const [x, y, w, h] = rect.split(' ').map(Number);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at(x + w / 2, y + h / 2, 0)] });
      await page.waitForTimeout(50);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await page.waitForTimeout(150);
    },
  };
}
const shown = (page, where) => page.evaluate((p) => Module.ccall('velmoro_where', 'string', ['string'], [p]) !== '', where);

let status = 1;
try {
  // [1] Direct start, steering, and a page closed right after a pickup
  const context = await browser.newContext(phone);
  let page = await open(context, `${settings}&fresh`, 'first');
  await runScene(page, 'first load');
  const firstFrame = await page.evaluate(() => window.firstRunFrameMs);
  console.log(`web-test: first run-scene frame at ${firstFrame.toFixed(0)} ms (scene=GameScene)`);

  let touch = await fingers(page);
  const y = 0.7;
  const before = (await report(page)).runnerX;
  let x = 0.5;
  await touch.send('touchStart', [[x, y, 0]]);
  for (let i = 0; i < 20; ++i) {
    x += 0.015;
    await touch.send('touchMove', [[x, y, 0]]);
    await page.waitForTimeout(16);
  }
  await touch.send('touchEnd', []);
  await page.waitForTimeout(300);
  const after = (await report(page)).runnerX;
  console.log(`web-test: runner sideways ${before.toFixed(2)} -> ${after.toFixed(2)}`);
  if (Math.abs(after - before) < 0.5) fail(`the drag did not move the runner (${before} -> ${after})`);
  // Closed in the same turn as the report that shows a new gem: the write-back under way is cut off
  const pickup = page.evaluate(() => new Promise((ok) => {
    const seen = window.gameReport.gems;
    const previous = Module.onGameReport;
    Module.onGameReport = (r) => { previous(r); if (r.gems > seen) { Module.onGameReport = previous; ok(r.gems); } };
  }));
  // Sideways onto a row of gems, a few pixels a step (the runner follows within a frame or two)
  const steerTo = async (target) => {
    await touch.send('touchStart', [[x, y, 0]]);
    for (let i = 0; i < 100; ++i) {
      const off = (await report(page)).runnerX - target;
      if (Math.abs(off) <= 1) break;
      x -= Math.sign(off) * 3 / touch.box.width;
      await touch.send('touchMove', [[x, y, 0]]);
      await page.waitForTimeout(20);
    }
    await touch.send('touchEnd', []);
  };
  // The first track's row on the right comes a few seconds on; its middle row, near the end
  await steerTo(12);
  let gems = await Promise.race([pickup, page.waitForTimeout(10000).then(() => null)]);
  if (gems === null) {
    await steerTo(0);
    gems = await pickup;
  }
  await page.close({ runBeforeUnload: true });
  page = await open(context, settings, 'after close');
  await page.waitForFunction(() => window.firstGameReport, null, { timeout: 30000 });
  const kept = await page.evaluate(() => window.firstGameReport.gems);
  console.log(`web-test: ${gems} gems when the page was closed right after a pickup, ${kept} in the next page's first report`);
  if (kept < gems) fail(`gems lost when the page was closed (${gems} -> ${kept})`);
  await runScene(page, 'after close');

  // [2] A second tab: told the game is open elsewhere, starts nothing, takes over once the first closes
  const second = await open(context, settings, 'second tab');
  await second.waitForFunction(() => document.getElementById('message').style.display === 'flex', null, { timeout: 10000 })
    .catch(() => fail('the second tab did not say the game is open elsewhere'));
  const said = await messageShown(second);
  if (!/open in another tab/.test(said)) fail(`the second tab says "${said}"`);
  await second.waitForTimeout(1500);
  if (await report(second)) fail('the second tab started the game beside the first');

  // [3] Meanwhile the first plays its stage out (a touch starts the run); going on from its result
  // books the stage's cards
  await page.bringToFront();
  touch = await fingers(page);
  await touch.send('touchStart', [[0.5, 0.7, 0]]);
  await touch.send('touchMove', [[0.51, 0.7, 0]]);
  await page.waitForTimeout(50);
  await touch.send('touchEnd', []);
  await page.waitForFunction(() => Module.ccall('velmoro_where', 'string', ['string'], ['ContinueButton']) !== '',
                             null, { timeout: 60000 }).catch(async () => { if (debug) await page.screenshot({ path: shot + '.stage.png' }); fail('the stage did not end within 60 s'); });
  await page.waitForTimeout(1500);   // the result's cards come in one after another
  await touch.tap('ContinueButton');
  // then the card pack's progress, whose Next goes on
  await page.waitForFunction(() => Module.ccall('velmoro_where', 'string', ['string'], ['CardPackPanel/NextButton']) !== '',
                             null, { timeout: 10000 }).catch(() => fail('no card pack progress after Continue'));
  await page.waitForTimeout(1000);
  await touch.tap('CardPackPanel/NextButton');
  await page.waitForFunction(() => window.gameReport.cards > 0, null, { timeout: 10000 })
    .catch(() => fail('Continue did not book the stage\'s cards'));
  const gemsAtEnd = (await report(page)).gems;
  await page.screenshot({ path: shot });
  await page.close({ runBeforeUnload: true });
  await second.bringToFront();
  await runScene(second, 'second tab after the first closed');
  const secondGems = await second.evaluate(() => window.firstGameReport.gems);
  console.log(`web-test: second tab took over with ${secondGems} gems (the first had ${gemsAtEnd})`);
  if (secondGems !== gemsAtEnd) fail(`the second tab does not have the first tab's gems (${gemsAtEnd} -> ${secondGems})`);
  if (second.errors.length) fail(`console errors in the second tab: ${second.errors.join(' | ')}`);

  // [4] The card viewer zooms with two fingers
  touch = await fingers(second);
  // The second stage opens on a tutorial, which a tap anywhere on it closes
  for (const tutorial of ['TutoOneUI', 'tutoTwoUI']) if (await shown(second, tutorial)) await touch.tap(tutorial);
  await touch.tap('CollectionButton');
  await second.waitForFunction(() => Module.ccall('velmoro_where', 'string', ['string'], ['CollectionBook']) !== '', null, { timeout: 5000 })
    .catch(async () => { if (debug) await second.screenshot({ path: shot + '.book.png' }); fail('the collection book did not open'); });
  await touch.tap('CollectionBook/Cell0/Button');
  await second.waitForFunction(() => window.gameReport.viewerZoom > 0, null, { timeout: 5000 }).catch(() => fail('the card viewer did not open'));
  const zoomBefore = (await report(second)).viewerZoom;
  let spread = 0.1;
  await touch.send('touchStart', [[0.5 - spread, 0.5, 1], [0.5 + spread, 0.5, 2]]);
  for (let i = 0; i < 15; ++i) {
    spread += 0.015;
    await touch.send('touchMove', [[0.5 - spread, 0.5, 1], [0.5 + spread, 0.5, 2]]);
    await second.waitForTimeout(32);
  }
  await touch.send('touchEnd', []);
  await second.waitForTimeout(300);
  const zoomAfter = (await report(second)).viewerZoom;
  console.log(`web-test: card viewer zoom ${zoomBefore.toFixed(2)} -> ${zoomAfter.toFixed(2)} after a pinch`);
  if (!(zoomAfter > zoomBefore * 1.2)) fail(`the pinch did not zoom the card viewer (${zoomBefore} -> ${zoomAfter})`);
  await context.close();

  // [5] Said on the page: settings not understood (the game starts anyway), no IndexedDB, no start
  const others = await browser.newContext(phone);
  page = await open(others, 'ads=garbage&consent=garbage&analytics=nope&seed=abc&scene=GameScene&fresh', 'bad settings');
  await runScene(page, 'bad settings');
  const lines = await notices(page);
  for (const word of ['?ads=garbage', '?consent=garbage', '?analytics=nope', '?seed=abc'])
    if (!lines.includes(word)) fail(`no line on the page for ${word} (it says "${lines}")`);
  await page.close();
  const noStorage = await browser.newContext(phone);
  await noStorage.addInitScript(() => { Object.defineProperty(window, 'indexedDB', { value: undefined }); });
  page = await open(noStorage, settings, 'no storage');
  await runScene(page, 'no IndexedDB');
  if (!/no storage/.test(await notices(page))) fail('no line on the page for the missing IndexedDB');
  await noStorage.close();
  await others.close();
  const broken = await browser.newContext(phone);   // no service worker yet to answer for the server
  page = await open(broken, null, 'broken');
  await page.route('**/velmoro.data', (r) => r.fulfill({ status: 404, body: '' }));
  await page.goto(`${base}?${settings}`);
  await page.waitForFunction(() => document.getElementById('message').style.display === 'flex', null, { timeout: 15000 })
    .catch(() => fail('a page that cannot start says nothing'));
  if (!/could not start/.test(await messageShown(page))) fail('the failed start is not explained');
  await broken.close();

  // [6] Installable; the service worker starts the game offline; the normal start
  const app = await browser.newContext(phone);
  page = await open(app, settings + '&fresh', 'app');
  await runScene(page, 'app');
  await page.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await app.newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  if (manifest.errors.length) fail(`manifest errors: ${JSON.stringify(manifest.errors)}`);
  const parsed = JSON.parse(manifest.data);
  const sizes = parsed.icons.map((i) => i.sizes).sort().join(' ');
  if (sizes !== '192x192 512x512') fail(`manifest icons ${sizes}`);
  for (const icon of parsed.icons) {
    const png = await page.evaluate(async (src) => { const r = await fetch(src); return r.ok && r.headers.get('content-type'); }, icon.src);
    if (png !== 'image/png') fail(`icon ${icon.src} is not served as a picture (${png})`);
  }
  // The test's browser contexts are private ones, which never install: that one is the browser's
  const installable = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
  if (installable.length) fail(`not installable: ${JSON.stringify(installable)}`);
  await page.waitForFunction(() => navigator.serviceWorker.controller && navigator.serviceWorker.controller.state === 'activated',
                             null, { timeout: 10000 }).catch(() => fail('the service worker does not control the page'));
  await app.setOffline(true);
  await page.reload();
  await runScene(page, 'offline reload');
  console.log('web-test: manifest installable, icons 192 and 512; the offline reload started the game');
  await app.setOffline(false);
  await page.close();
  // No ad fills, so no app-open ad waits for its close button; the boot screen waits its own time
  page = await open(app, 'ads=fill=0&consent=not-required', 'normal start');
  await runScene(page, 'normal start', 40000).catch(async (e) => { if (debug) await page.screenshot({ path: shot + '.normal.png' }); throw e; });
  const normal = await page.evaluate(() => window.firstRunFrameMs);
  console.log(`web-test: first run-scene frame at ${normal.toFixed(0)} ms (normal start: boot and intro)`);
  await app.close();

  console.log(`web-test: passed; screenshot ${shot}`);
  status = 0;
} catch (e) {
  console.error(`web-test: FAILED: ${e.message}`);
} finally {
  await browser.close();
  server.kill();
}
process.exit(status);
