// Plays the browser build in headless chromium: the run scene comes up, a touch drag steers the
// runner sideways, and the gems saved before a reload are there after it. Writes a screenshot.
// Usage: node page-test.mjs <folder with velmoro.html> <screenshot path>
import { chromium } from 'playwright-core';
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const root = path.resolve(process.argv[2]);
const shot = process.argv[3];
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const file = path.join(root, decodeURIComponent(new URL(req.url, 'http://x').pathname));
  if (!file.startsWith(root) || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://127.0.0.1:${server.address().port}/velmoro.html`;

const fail = (why) => { throw new Error(why); };
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
});
let status = 1;
try {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (process.env.WEB_TEST_DEBUG) console.log('page: ' + m.text()); if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  const report = () => page.evaluate(() => window.gameReport || null);
  const runScene = async (what) => {
    await page.waitForFunction(() => window.gameReport && window.gameReport.scene === 'GameScene' && window.gameReport.runner,
                               null, { timeout: 30000 }).catch(() => fail(`${what}: no run scene within 30 s (${errors.slice(-3).join(' | ')})`));
  };

  // Ads fill at once, consent already settled: nothing stands between the page and the run
  const settings = 'ads=fill=1,latency=0&consent=not-required&scene=GameScene';
  await page.goto(`${base}?${settings}&fresh`);
  await runScene('first load');
  if (process.env.WEB_TEST_DEBUG) await page.screenshot({ path: shot + '.start.png' });
  const firstFrame = await page.evaluate(() => window.firstRunFrameMs);
  console.log(`web-test: first run-scene frame at ${firstFrame.toFixed(0)} ms`);

  // A drag to the right with one finger, in steps so the game sees it move
  const cdp = await context.newCDPSession(page);
  const box = await page.locator('#canvas').boundingBox();
  const y = box.y + box.height * 0.7;
  const touch = (type, x) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 0 }] });
  const before = (await report()).runnerX;
  let x = box.x + box.width * 0.5;
  await touch('touchStart', x);
  for (let i = 0; i < 20; ++i) {
    x += box.width * 0.015;
    await touch('touchMove', x);
    await page.waitForTimeout(16);
  }
  await touch('touchEnd', x);
  await page.waitForTimeout(300);
  const after = (await report()).runnerX;
  console.log(`web-test: runner sideways ${before.toFixed(2)} -> ${after.toFixed(2)}`);
  if (Math.abs(after - before) < 0.5) fail(`the drag did not move the runner (${before} -> ${after})`);

  // Back to the middle of the track, where the gems lie
  await touch('touchStart', x);
  for (let i = 0; i < 200 && (await report()).runnerX > 1; ++i) {
    x -= 1;
    await touch('touchMove', x);
    await page.waitForTimeout(20);
  }
  await touch('touchEnd', x);

  // Run until a gem is saved and written back to browser storage, then reload
  await page.waitForFunction(() => window.gameReport.gems > 0 && !window.gameReport.saving, null, { timeout: 60000 })
    .catch(() => fail('no gem was saved within 60 s'));
  await page.waitForTimeout(500);   // the last write-back after the last report
  await page.waitForFunction(() => !(Module.saveSyncing || Module.saveSyncAgain), null, { timeout: 5000 });
  const gems = (await report()).gems;
  const frameMs = (await report()).frameMs;
  await page.screenshot({ path: shot });
  await page.goto(`${base}?${settings}`);   // a reload, without starting afresh
  await runScene('after reload');
  const kept = (await report()).gems;
  console.log(`web-test: gems ${gems} before the reload, ${kept} after; frame ${frameMs.toFixed(2)} ms`);
  if (kept < gems) fail(`gems lost in the reload (${gems} -> ${kept})`);
  console.log(`web-test: passed; screenshot ${shot}`);
  status = 0;
} catch (e) {
  console.error(`web-test: FAILED: ${e.message}`);
} finally {
  await browser.close();
  server.close();
}
process.exit(status);
