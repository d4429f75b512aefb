// What the browser tests share: a static server for the built page, the system Chromium through
// Playwright, key scripts in the headless runner's syntax played as real key presses, and runs of
// kestora-headless to compare with.
import { spawnSync, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

export const siteDir = process.env.KESTORA_WEB;
export const headless = process.env.KESTORA_HEADLESS;
export const sourceDir = process.env.KESTORA_SOURCE;

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Serves `dir` (siteDir unless given) on 127.0.0.1 at a free port; resolves with the server and
// its base address.
export async function serveSite(dir = siteDir) {
  const root = path.resolve(dir);
  const server = http.createServer((request, response) => {
    let file = new URL(request.url, 'http://x').pathname;
    if (file === '/') file = '/index.html';
    const full = path.join(root, path.normalize(file));
    if (!full.startsWith(root + path.sep) || !fs.existsSync(full) || !fs.statSync(full).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(full)] || 'text/plain' });
    response.end(fs.readFileSync(full));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, base: `http://127.0.0.1:${server.address().port}/` };
}

export function launchBrowser() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  return chromium.launch({
    executablePath,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-quic', '--no-first-run'],
  });
}

// A phone held upright and sideways: its viewport, a touch screen and no mouse.
export const PHONE = {
  viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2,
};
export const PHONE_SIDEWAYS = { ...PHONE, viewport: { width: 844, height: 390 } };

// A new page in a fresh browser profile (its own IndexedDB) with the context `options` (a
// device), with `initScript` run before the page's own, at `url`, waited for with `ready`; the
// page errors are collected.
export async function openPage(browser, url, initScript = null, options = {},
  ready = waitForPageReady) {
  const context = await browser.newContext(options);
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  await ready(page);
  return { context, page, errors };
}

// The headless runner's key names as the browser's.
const KEY_NAMES = {
  Enter: 'Enter', Esc: 'Escape', Tab: 'Tab', Backspace: 'Backspace', Space: 'Space',
  Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home',
  End: 'End', PgUp: 'PageUp', PgDn: 'PageDown', Ins: 'Insert', Del: 'Delete',
};
for (let n = 1; n <= 12; ++n) KEY_NAMES[`F${n}`] = `F${n}`;
const EXTENDED = new Set(['Up', 'Down', 'Left', 'Right', 'Home', 'End', 'PgUp', 'PgDn', 'Ins',
  'Del', ...Array.from({ length: 12 }, (_, i) => `F${i + 1}`)]);

// A key script (named keys, 'text, TOKEN*N, # comments) as presses: the browser's key name and
// how many codes the game reads for it.
export function scriptPresses(script) {
  const presses = [];
  const tokens = script.split('\n').map((line) => line.replace(/#.*/, '')).join(' ').split(/\s+/);
  for (const token of tokens.filter(Boolean)) {
    const [, body, times] = /^(.*?)(?:\*(\d+))?$/.exec(token);
    for (let i = 0; i < (times ? +times : 1); ++i) {
      if (body.startsWith("'")) {
        for (const c of body.slice(1)) presses.push({ key: c, codes: 1 });
      } else if (body in KEY_NAMES) {
        presses.push({ key: KEY_NAMES[body], codes: EXTENDED.has(body) ? 2 : 1 });
      } else {
        throw new Error(`key script token ${token} is not handled here`);
      }
    }
  }
  return presses;
}

// Resolves once the game has read `count` codes and waits for the next, or the card has ended.
// The page is ready: the title waits for a key and the data files are mounted (soon after).
export async function waitForPageReady(page) {
  await waitForKeyRead(page, 0);
  await page.waitForFunction(() => window.kestora.filesReady() && window.kestora.controlsReady());
}

export function waitForKeyRead(page, count) {
  return page.waitForFunction(
    (n) => window.kestora && (window.kestora.exitCode !== null
      || (window.kestora.delivered.length >= n && window.kestora.awaitingKey())),
    count, { polling: 5, timeout: 60000 });
}

// The presses of a key script made on the page's key bar, with a tap for each key the bar has and
// the typing field (as the system keyboard types) for the other characters.
export function keyBarPresses(script) {
  return scriptPresses(script).map((press) => {
    const key = press.key === 'Space' ? ' ' : press.key;
    return {
      ...press,
      act: async (page) => {
        const button = page.locator(`#keybar [data-key="${key}"]`);
        if (await button.count() === 1) return button.tap();
        if (key.length !== 1) throw new Error(`the key bar has no ${key}`);
        if (!await page.locator('#typing').evaluate((field) => field === document.activeElement)) {
          await page.tap('#typing');
        }
        return page.keyboard.insertText(key);
      },
    };
  });
}

// Presses the keys one by one (by their act, if they have one) until the card ends; calls
// atRead(page, ordinal) whenever the game waits for a key, with the ordinal of that read (1 for
// the first). Resolves with the number of presses the card took.
export async function playScript(page, presses, atRead = async () => {}) {
  let codes = 0;
  let used = 0;
  if (await page.evaluate(() => window.kestora.exitCode === null)) await atRead(page, 1);
  for (const press of presses) {
    if (await page.evaluate(() => window.kestora.exitCode !== null)) break;
    await (press.act ? press.act(page) : page.keyboard.press(press.key));
    codes += press.codes;
    ++used;
    await waitForKeyRead(page, codes);
    if (await page.evaluate(() => window.kestora.exitCode === null)) await atRead(page, codes + 1);
  }
  return used;
}

const headlessDirs = [];

// Runs kestora-headless on `script` in a fresh folder holding `files` (the text of players.kst,
// or an object of file names and texts), with a transcript, shots and the words of every screen;
// returns the folder, the exit code, the shots folder and the spoken lines.
export function runHeadless(script, files) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kestora-web-'));
  headlessDirs.push(dir);
  fs.writeFileSync(path.join(dir, 'keys'), script);
  const named = typeof files === 'string' ? { 'players.kst': files } : files;
  for (const [name, text] of Object.entries(named)) fs.writeFileSync(path.join(dir, name), text);
  fs.mkdirSync(path.join(dir, 'shots'));
  const run = spawnSync(headless, ['--keys', path.join(dir, 'keys'), '--dir', dir, '--shots',
    path.join(dir, 'shots'), '--transcript', path.join(dir, 'transcript.jsonl'), '--speech',
    path.join(dir, 'speech.txt')],
  { encoding: 'utf8' });
  const speech = fs.readFileSync(path.join(dir, 'speech.txt'), 'utf8').split('\n').slice(0, -1);
  return { dir, code: run.status, stderr: run.stderr, shots: path.join(dir, 'shots'), speech };
}

export function removeHeadlessRuns() {
  for (const dir of headlessDirs.splice(0)) fs.rmSync(dir, { recursive: true, force: true });
}

// From a headless transcript: for each key read (index 1 for the first), the milliseconds and the
// number of the waits since the read before it.
export function waitsBeforeReads(dir) {
  const reads = [null];
  let ms = 0;
  let count = 0;
  for (const line of fs.readFileSync(path.join(dir, 'transcript.jsonl'), 'utf8').split('\n')) {
    if (!line) continue;
    const call = JSON.parse(line);
    if (call.op === 'Wait') {
      ms += call.ms;
      ++count;
    } else if (call.op === 'ReadKeyCode') {
      reads.push({ ms, count });
      ms = 0;
      count = 0;
    }
  }
  return reads;
}

// The page's canvas compared with a PNG of the headless runner: the number of pixels that differ
// and the first of them.
export function compareCanvasWithPng(page, pngFile) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
      { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const shot = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    shot.drawImage(bitmap, 0, 0);
    const canvas = document.getElementById('screen');
    if (bitmap.width !== canvas.width || bitmap.height !== canvas.height) {
      return { differing: -1, size: [bitmap.width, bitmap.height] };
    }
    const want = shot.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const have = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0;
    let first = null;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) {
        if (first === null) first = [(i / 4) % canvas.width, Math.floor(i / 4 / canvas.width)];
        ++differing;
      }
    }
    return { differing, first };
  }, fs.readFileSync(pngFile).toString('base64'));
}

// A file of the page's data folder, as text ('' when it does not exist).
export function readPageFile(page, name) {
  return page.evaluate((file) => {
    const full = file.startsWith('kestora.journal') ? `/kestora-journal/${file}` : `/kestora/${file}`;
    return FS.analyzePath(full).exists ? FS.readFile(full, { encoding: 'utf8' }) : '';
  }, name);
}

export function shotName(ordinal) {
  return `${String(ordinal).padStart(6, '0')}.png`;
}
