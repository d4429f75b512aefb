// The page at a table, with kestora-server serving both the site and the table: a page hosts while
// a headless seat and a headless watcher play with it, and a page takes a seat of a headless host.
// Either way the card is the hot-seat card of the same keys: the watcher's and the host's
// transcripts are that card's, and so are the host's files.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { after, before, describe, test } from 'node:test';
import {
  headless, launchBrowser, openPage, playScript, readPageFile, scriptPresses, sourceDir,
} from './harness.mjs';

const server = path.join(path.dirname(headless), 'kestora-server');
const FRESH_PLAYERS = fs.readFileSync(path.join(sourceDir, 'data/players.kst'));
const CLOCK = '09:14:15.25';

// The card of tests/e2e/keys/two_bettors_three_games.keys: Al sits at a seat, the rest is typed
// at the host (the bettor count, Bo's name and bets, every "any key" and the continue questions).
const HOT_SEAT = fs.readFileSync(path.join(sourceDir, 'tests/e2e/keys/two_bettors_three_games.keys'),
  'utf8');
const AL = `'Al Enter F1 Enter '10 Enter 'y 'y F4 Enter Enter '5 Enter 'y 'n
  F3 Down Down Enter '15 Enter 'y 'n F5 Enter Enter '3 Enter 'y 'y F6 Enter Enter Enter 'y 'n`;
const HOST = `'s Down Enter 'Bo Enter F2 Down Enter '20 Enter 'y 'n 'y*21 Esc 'n 'y*14
  F1 Down Down Down Enter '40 Enter 'y 'n 'y*21 'n 'n`;

const started = [];
let work;
let browser;
let site;

// Starts `program` with `args`, its output kept; resolves with the process and its first line.
function start(program, args) {
  const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  started.push(child);
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  child.result = new Promise((done) => child.on('exit', (code) => done({ code, stderr })));
  const firstLine = () => new Promise((resolve, reject) => {
    readline.createInterface({ input: child.stdout }).once('line', resolve);
    child.on('exit', () => reject(new Error(`${program} ended first: ${stderr}`)));
  });
  return { child, firstLine };
}

function folder(name, withPlayers) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  if (withPlayers) fs.writeFileSync(path.join(dir, 'players.kst'), FRESH_PLAYERS);
  return dir;
}

function keysFile(name, keys) {
  const file = path.join(work, `${name}.keys`);
  fs.writeFileSync(file, keys);
  return file;
}

// The hot-seat card of the same keys: its transcript and its folder.
function hotSeat() {
  fs.rmSync(path.join(work, 'hot'), { recursive: true, force: true });
  const dir = folder('hot', true);
  const transcript = path.join(work, 'hot.tr');
  const run = spawnSync(headless, ['--keys', keysFile('hot', HOT_SEAT), '--dir', dir, '--clock',
    CLOCK, '--transcript', transcript], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return { dir, transcript: fs.readFileSync(transcript, 'utf8') };
}

async function waitFor(what, ready) {
  for (let tries = 0; tries < 600; ++tries) {
    if (ready()) return;
    await new Promise((done) => setTimeout(done, 50));
  }
  throw new Error(`${what} did not happen`);
}

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'kestora-table-'));
  const { firstLine } = start(server, ['--port', '0', '--site', process.env.KESTORA_WEB]);
  site = await firstLine();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  for (const child of started) child.kill();
  fs.rmSync(work, { recursive: true, force: true });
});

describe('a table', () => {
  test('hosted by a page plays the hot-seat card with a headless seat and watcher', async () => {
    const hot = hotSeat();
    const { context, page, errors } = await openPage(browser,
      `${site}?clock=${CLOCK}&key-ms=250&instant#host`);
    const link = await page.textContent('#table-link');
    assert.match(link, new RegExp(`^${site}#t=[0-9a-f]{32}$`));
    const id = link.slice(-32);
    assert.equal(await page.textContent('#table-watch-link'), `${site}#w=${id}`);
    assert.equal(await page.getAttribute('#table-qr', 'src'),
      `/qr.svg?link=${encodeURIComponent(link)}`);
    assert.equal(new URL(page.url()).hash, `#host=${id}`);
    assert.equal(await page.textContent('#status'), 'Host of a table');

    const al = folder('al', false);
    const seat = start(headless, ['--join', link, '--keys', keysFile('al', AL), '--dir', al]);
    const watcherTranscript = path.join(work, 'watcher.tr');
    const watcher = start(headless, ['--watch', `${site}#w=${id}`, '--dir', folder('watcher', false),
      '--transcript', watcherTranscript]);
    await waitFor('the seat being taken', () => fs.existsSync(path.join(al, 'kestora.seat')));

    await playScript(page, scriptPresses(HOST));
    assert.equal(await page.evaluate(() => window.kestora.exitCode), 0);
    const sat = await seat.child.result;
    assert.equal(sat.code, 0, sat.stderr);
    const watched = await watcher.child.result;
    assert.equal(watched.code, 0, watched.stderr);
    assert.equal(fs.readFileSync(watcherTranscript, 'utf8'), hot.transcript);
    for (const name of ['players.kst', 'hiscore.kst']) {
      assert.equal(await readPageFile(page, name),
        fs.readFileSync(path.join(hot.dir, name), 'utf8'), name);
    }
    assert.deepEqual(fs.readdirSync(al), ['kestora.seat']);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('gives a page a seat of a headless host, and the page keeps no file', async () => {
    const hot = hotSeat();
    const hostTranscript = path.join(work, 'host.tr');
    const host = start(headless, ['--host', site, '--seats', '1', '--keys', keysFile('host', HOST),
      '--dir', folder('host', true), '--clock', CLOCK, '--transcript', hostTranscript]);
    const link = await host.firstLine();
    // The seat's waits take no time here, as the headless host's virtual ones.
    const { context, page, errors } = await openPage(browser, link.replace('/#', '/?instant#'));
    assert.equal(await page.textContent('#status'), 'Seat for bettor 1');
    assert.match(await page.evaluate((id) => sessionStorage.getItem(`kestora.seat.${id}`),
      link.slice(-32)), /^[0-9a-f]{32}$/);

    await playScript(page, scriptPresses(AL));
    assert.equal(await page.evaluate(() => window.kestora.exitCode), 0);
    const hosted = await host.child.result;
    assert.equal(hosted.code, 0, hosted.stderr);
    assert.equal(fs.readFileSync(hostTranscript, 'utf8'), hot.transcript);
    for (const name of ['players.kst', 'hiscore.kst']) {
      assert.equal(fs.readFileSync(path.join(work, 'host', name), 'utf8'),
        fs.readFileSync(path.join(hot.dir, name), 'utf8'), name);
      assert.equal(await readPageFile(page, name), '', `the seat's page has no ${name}`);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });
});
