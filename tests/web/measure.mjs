// Figures of the browser build beside a reference built with the same flags that presents one
// frame (build-web/one-frame/): the gzipped size of the whole page (the site's .html and .js files
// and the program a visit downloads) for a visit alone, with the page's own program, against its
// budget of 120 KB, and for a visit at a table, with the table's program; navigation to the first
// painted frame, the two pages opened in turn in fresh profiles, with the median of each and the
// median of the rounds' ratios; and the main thread's busy time while the title waits for a key
// and while a rally animates (the same rally every run, under a fixed clock). Prints each figure,
// then "row:" lines for make bench's table.
// Usage: KESTORA_WEB=build-web/site KESTORA_ONE_FRAME=build-web/one-frame node tests/web/measure.mjs
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchBrowser, playScript, scriptPresses, serveSite, siteDir } from './harness.mjs';

const ROUNDS = 31;
const oneFrameDir = process.env.KESTORA_ONE_FRAME;

const PAGE_BUDGET_BYTES = 120 * 1024;

// The gzipped bytes of a page's whole download: its documents, scripts and program (the licences
// published beside them are not fetched). A visit downloads one of the site's two programs: the
// page's own, kestora, which plays alone, or kestora-table at a table; `program` names which.
const PROGRAMS = ['kestora', 'kestora-table'];
function gzippedPage(dir, program) {
  const otherPrograms = PROGRAMS.filter((name) => name !== program);
  return fs.readdirSync(dir)
    .filter((file) => /\.(html|js|wasm)$/.test(file))
    .filter((file) => !otherPrograms.includes(file.replace(/\.(js|wasm)$/, '')))
    .reduce((sum, file) => sum
      + zlib.gzipSync(fs.readFileSync(path.join(dir, file)), { level: 9 }).length, 0);
}
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const rows = [];

const aloneBytes = gzippedPage(siteDir, 'kestora');
const tableBytes = gzippedPage(siteDir, 'kestora-table');
const oneFrameBytes = gzippedPage(oneFrameDir, 'one_frame');
console.log(`the whole page gzipped (html + js + wasm): kestora alone ${aloneBytes} B, at a table`
  + ` ${tableBytes} B, one-frame program ${oneFrameBytes} B`);
rows.push(['Browser: whole page gzipped (html, js, wasm)', kb(aloneBytes),
  `${kb(PAGE_BUDGET_BYTES)} budget (one-frame page ${kb(oneFrameBytes)})`,
  (aloneBytes / PAGE_BUDGET_BYTES).toFixed(3), '<= 1']);
rows.push(['Browser: whole page at a table, gzipped', kb(tableBytes),
  `${kb(PAGE_BUDGET_BYTES)} budget of the page alone`, (tableBytes / PAGE_BUDGET_BYTES).toFixed(3),
  '-']);

const game = await serveSite(siteDir);
const oneFrame = await serveSite(oneFrameDir);
const browser = await launchBrowser();

// Milliseconds from navigation to the first painted frame of the page at `url`, in a fresh profile.
async function firstPaintedFrame(url, read) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(read);
  const ms = await page.evaluate(read);
  await context.close();
  return ms;
}
const gameTimes = [];
const oneFrameTimes = [];
for (let round = 0; round <= ROUNDS; ++round) {  // round 0 warms the caches and is not counted
  const g = await firstPaintedFrame(game.base, () => window.kestora && window.kestora.firstFrameMs);
  const o = await firstPaintedFrame(oneFrame.base, () => window.firstFrameMs);
  if (round === 0) continue;
  gameTimes.push(g);
  oneFrameTimes.push(o);
}
const ratios = gameTimes.map((g, i) => g / oneFrameTimes[i]);
console.log(`navigation to the first painted frame, median of ${ROUNDS}: kestora`
  + ` ${median(gameTimes).toFixed(1)} ms, one-frame program ${median(oneFrameTimes).toFixed(1)} ms,`
  + ` median ratio ${median(ratios).toFixed(3)}`);
rows.push(['Browser: navigation to the first painted frame', `${median(gameTimes).toFixed(1)} ms`,
  `${median(oneFrameTimes).toFixed(1)} ms (one-frame program)`, median(ratios).toFixed(3),
  '<= 1.5']);

// The main thread's busy share over `ms`, from Chromium's own task counter, and the frames the
// game presented meanwhile.
async function busyShare(context, page, ms) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const framesBefore = await page.evaluate(() => window.kestora.frames);
  const busyBefore = await taskSeconds();
  const start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, ms));
  const busy = (await taskSeconds()) - busyBefore;
  const frames = (await page.evaluate(() => window.kestora.frames)) - framesBefore;
  return { percent: (busy * 1000 * 100) / (Date.now() - start), frames };
}

const MEASURED_MS = 3000;
const RALLY_MS = 2500;  // the first point's rally lasts longer under that clock
const context = await browser.newContext();
const page = await context.newPage();
// A fixed clock draws the same card every run, so each run measures the same rally.
await page.goto(`${game.base}?clock=12:00:00.00`);
await page.waitForFunction(() => window.kestora && window.kestora.awaitingKey());
const idle = await busyShare(context, page, MEASURED_MS);
console.log(`waiting for a key: main thread busy ${idle.percent.toFixed(2)} % of ${MEASURED_MS} ms`);
rows.push(['Browser: main thread while the title waits', `${idle.percent.toFixed(2)} %`, '-', '-',
  '-']);
// Two bettors sign up and bet nothing; past the odds board, a key starts the first point.
await playScript(page, scriptPresses("'s Down Enter 'Ann Enter 'Bob Enter Esc 'n Esc 'n Space"));
await page.keyboard.press('Space');
const rally = await busyShare(context, page, RALLY_MS);
console.log(`while a rally animates: main thread busy ${rally.percent.toFixed(2)} %,`
  + ` ${rally.frames} frames presented in ${RALLY_MS} ms`);
rows.push(['Browser: main thread while a rally animates', `${rally.percent.toFixed(2)} %`,
  `${rally.frames} frames in ${RALLY_MS} ms`, '-', '-']);

await browser.close();
game.server.close();
oneFrame.server.close();
for (const row of rows) console.log(`row: ${row.join('|')}`);
