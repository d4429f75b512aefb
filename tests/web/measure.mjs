// Figures of the browser build: the gzipped size of kestora.js + kestora.wasm, the time from
// navigation to the title's first frame in headless Chromium (median of 5 fresh profiles), and
// the main thread's busy time while a key is awaited.
// Usage: KESTORA_WEB=build-web/site node tests/web/measure.mjs
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchBrowser, serveSite, siteDir } from './harness.mjs';

const RUNS = 5;

function gzippedSize(file) {
  return zlib.gzipSync(fs.readFileSync(path.join(siteDir, file)), { level: 9 }).length;
}

const js = gzippedSize('kestora.js');
const wasm = gzippedSize('kestora.wasm');
console.log(`gzipped: kestora.js ${js} B + kestora.wasm ${wasm} B = ${js + wasm} B`
  + ` (${((js + wasm) / 1024).toFixed(1)} KiB)`);

const site = await serveSite();
const browser = await launchBrowser();
const times = [];
for (let i = 0; i < RUNS; ++i) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(site.base);
  await page.waitForFunction(() => window.kestora && window.kestora.firstFrameMs !== null);
  times.push(await page.evaluate(() => window.kestora.firstFrameMs));
  await context.close();
}
times.sort((a, b) => a - b);
console.log(`navigation to the title's first frame: median ${times[RUNS >> 1].toFixed(1)} ms`
  + ` (runs: ${times.map((t) => t.toFixed(1)).join(', ')})`);

// Main-thread busy time while the title waits for a key, from Chromium's own task counter.
const IDLE_MS = 3000;
const context = await browser.newContext();
const page = await context.newPage();
await page.goto(site.base);
await page.waitForFunction(() => window.kestora && window.kestora.awaitingKey());
const cdp = await context.newCDPSession(page);
await cdp.send('Performance.enable');
const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics
  .find((m) => m.name === 'TaskDuration').value;
const busyBefore = await taskSeconds();
const start = Date.now();
await new Promise((resolve) => setTimeout(resolve, IDLE_MS));
const busy = (await taskSeconds()) - busyBefore;
console.log(`waiting for a key: main thread busy ${((busy * 1000 * 100) / (Date.now() - start))
  .toFixed(2)} % of ${IDLE_MS} ms`);
await browser.close();
site.server.close();
