// The page at a table, with kestora-server serving both the site and the table: a page hosts while
// a headless seat and a headless watcher play with it, and a page takes a seat of a headless host.
// Either way the card is the hot-seat card of the same keys: the watcher's and the host's
// transcripts are that card's, and so are the host's files. Then a table of pages alone: a host, a
// seat at a desktop, two seats on phones typing through the key bar and a watcher, each in a
// browser context of its own, show the hot-seat card's pixels at every key read, and the host
// keeps its files; a seat reloads mid-card and plays on; a watcher that comes after the card's
// end shows its last screen.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { after, before, describe, test } from 'node:test';
import {
  compareCanvasWithPng, headless, keyBarPresses, launchBrowser, openPage, PHONE, playScript,
  readPageFile, removeHeadlessRuns, runHeadless, scriptPresses, shotName, sourceDir,
  waitForPageReady,
} from './harness.mjs';

// The seed picks the read at which a seat of the table of pages reloads; KESTORA_TEST_SEED=N
// replays it.
const seed = Number(process.env.KESTORA_TEST_SEED ?? Math.floor(Math.random() * 65536));
console.log(`# table.test: seed ${seed}`);

const server = path.join(path.dirname(headless), 'kestora-server');
const FRESH_PLAYERS = fs.readFileSync(path.join(sourceDir, 'data/players.kst'));
const CLOCK = '09:14:15.25';

// The card of tests/e2e/keys/two_bettors_three_games.keys: Al sits at a seat, the rest is typed
// at the host (the bettor count, Bo's name and bets, every "any key" and the continue questions).
const HOT_SEAT = fs.readFileSync(path.join(sourceDir, 'tests/e2e/keys/two_bettors_three_games.keys'),
  'utf8');
// Each is cut after the first game, where its page is reloaded.
const AL_FIRST = `'Al Enter F1 Enter '10 Enter 'y 'y F4 Enter Enter '5 Enter 'y 'n`;
const AL_SECOND = `F3 Down Down Enter '15 Enter 'y 'n`;
const AL_THIRD = `F5 Enter Enter '3 Enter 'y 'y F6 Enter Enter Enter 'y 'n`;
const AL_REST = `${AL_SECOND} ${AL_THIRD}`;
const HOST_FIRST = `'s Down Enter 'Bo Enter F2 Down Enter '20 Enter 'y 'n 'y*21`;
const HOST_REST = `Esc 'n 'y*14 F1 Down Down Down Enter '40 Enter 'y 'n 'y*21 'n 'n`;

// Reloads the page mid-card and waits until it is back at its read.
async function reload(page) {
  await page.reload();
  await waitForPageReady(page);
}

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
  // However the tests end, nothing they started outlives them.
  const kill = () => child.kill('SIGKILL');
  process.on('exit', kill);
  child.on('exit', () => process.off('exit', kill));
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
  removeHeadlessRuns();
});

describe('a table', () => {
  test('hosted by a page plays the hot-seat card with a headless seat and watcher, across a '
       + 'reload of the host', async () => {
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
    // The host's own tab stays at its table when a link of its panel is followed.
    const [opened] = await Promise.all([context.waitForEvent('page'), page.click('#table-watch-link')]);
    await opened.close();
    assert.equal(new URL(page.url()).hash, `#host=${id}`);
    await page.focus('#game');  // the link had the focus: the picture takes the keys again

    const al = folder('al', false);
    const seat = start(headless, ['--join', link, '--keys', keysFile('al', `${AL_FIRST} ${AL_REST}`),
      '--dir', al]);
    const watcherTranscript = path.join(work, 'watcher.tr');
    const watcher = start(headless, ['--watch', `${site}#w=${id}`, '--dir', folder('watcher', false),
      '--transcript', watcherTranscript]);
    await waitFor('the seat being taken', () => fs.existsSync(path.join(al, 'kestora.seat')));

    await playScript(page, scriptPresses(HOST_FIRST));
    // The reloaded host resumes its journaled card at its own table.
    await reload(page);
    assert.equal(new URL(page.url()).hash, `#host=${id}`);
    assert.equal(await page.textContent('#table-link'), link);
    await playScript(page, scriptPresses(HOST_REST));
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

  test("a page alone has no table program, and 'Host a table' ends its card and hosts in it",
    async () => {
      const { context, page, errors } = await openPage(browser,
        `${site}?clock=${CLOCK}&key-ms=250&instant`);
      const programs = () => page.evaluate(() => performance.getEntriesByType('resource')
        .map((entry) => new URL(entry.name).pathname).filter((name) => /\.(js|wasm)$/.test(name))
        .filter((name) => name.startsWith('/kestora')).sort());
      assert.deepEqual(await programs(), ['/kestora.js', '/kestora.wasm']);
      const frame = () => page.evaluate(() => Array.from(window.kestora.frame()).join(','));
      const title = await frame();
      // A card under way, which a resumed card would go on with.
      await playScript(page, scriptPresses("'s Down Enter 'Ann Enter"));

      await page.click('#host-table');
      await page.click('dialog button[value=use]');
      await page.waitForURL(/#host=[0-9a-f]{32}$/);
      await waitForPageReady(page);
      assert.deepEqual(await programs(), ['/kestora-table.js', '/kestora-table.wasm']);
      assert.equal(await page.textContent('#status'), 'Host of a table');
      assert.match(await page.textContent('#table-link'), new RegExp(`^${site}#t=[0-9a-f]{32}$`));
      // The host's card is a new one, at its title: the page's own card was thrown away.
      assert.ok(await frame() === title, 'the host shows a new card\'s title');
      assert.deepEqual(errors, []);
      await context.close();
    });

  test('gives a page a seat of a headless host, kept across a reload, waiting while the host is '
       + 'away; the page keeps no file', async () => {
    const hot = hotSeat();
    const hostDir = folder('host', true);
    const hostAt = (keys, transcript, ...more) => start(headless, ['--host', site, '--seats', '1',
      '--keys', keysFile(transcript, keys), '--dir', hostDir, '--clock', CLOCK, '--transcript',
      path.join(work, transcript), ...more]);
    const host = hostAt(HOST_FIRST, 'host-first.tr');
    const link = await host.firstLine();
    // The seat's waits take no time here, as the headless host's virtual ones.
    const { context, page, errors } = await openPage(browser, link.replace('/#', '/?instant#'));
    assert.equal(await page.textContent('#status'), 'Seat for bettor 1');
    assert.match(await page.evaluate((id) => sessionStorage.getItem(`kestora.seat.${id}`),
      link.slice(-32)), /^[0-9a-f]{32}$/);

    // Al's keys of the first two games; the host's script runs out at Bo's read after them, and
    // the table waits for its host.
    const firstTwo = scriptPresses(`${AL_FIRST} ${AL_SECOND}`);
    await playScript(page, firstTwo.slice(0, -1));
    await page.keyboard.press(firstTwo.at(-1).key);
    assert.equal((await host.child.result).code, 120);
    await untilStatus(page, 'Seat for bettor 1. Waiting for the host');
    const back = hostAt(HOST_REST, 'host.tr', '--resume');
    assert.equal(await back.firstLine(), link, 'the host comes back to its own table');
    await untilStatus(page, 'Seat for bettor 1');
    // The reloaded tab comes back to its seat with the token it kept, and catches up.
    await reload(page);
    assert.equal(await page.textContent('#status'), 'Seat for bettor 1');
    await playScript(page, scriptPresses(AL_THIRD));
    assert.equal(await page.evaluate(() => window.kestora.exitCode), 0);
    const hosted = await back.child.result;
    assert.equal(hosted.code, 0, hosted.stderr);
    const resumed = fs.readFileSync(path.join(work, 'host.tr'), 'utf8');
    assert.ok(resumed.length > 0 && hot.transcript.endsWith(resumed),
      'the resumed host drew the rest of the hot-seat card');
    for (const name of ['players.kst', 'hiscore.kst']) {
      assert.equal(fs.readFileSync(path.join(hostDir, name), 'utf8'),
        fs.readFileSync(path.join(hot.dir, name), 'utf8'), name);
      assert.equal(await readPageFile(page, name), '', `the seat's page has no ${name}`);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });
});

// The headless runner's default clock and key time, so the host's card is the headless one.
const FIXED_CLOCK = '?clock=12:00:00.00&key-ms=250&instant';
// A card the host plays alone first, so that its files are none that a device without them has.
const EARLIER_CARD = "'s Down Enter 'Ann Enter 'Bob Enter Esc 'n Esc 'n Space*300";

// Four bettors: bettors 1 to 3 sit at seats of their own and bettor 4 at none, so the host types
// for her. Each part of the card is typed by the host (the shared moments and bettor 4) or by the
// seat of the bettor it names.
const CARD = [
  ['host', "Space 'y Space Space          # title, instructions: the rules and the betting pages"],
  ['host', 'Down Down Down Enter                    # four bettors'],
  [1, "'Ann Enter"],
  [2, "'Bob Enter"],
  [3, "'Cyd Backspace Enter                        # Cy"],
  ['host', "'Dee Enter"],
  [1, "F1 Down Enter '5 Enter 'y 'y F4 Enter Enter '2 Enter 'y 'n  # win on 2, quinela 1-2"],
  [2, "Tab F9 Space F10 Space F2 Enter '10 Enter 'y 'n           # the boards, place on 1"],
  [3, "F5 Enter Enter '3 Enter 'y 'y F6 Enter Enter Enter 'y 'n   # perfecta, trifecta"],
  ['host', "F3 Down Down Enter '15 Enter 'y 'n                     # Dee: show on 3"],
  ['host', "Space*24 'y             # game 1 point by point, results, settlement; continue: yes"],
  [1, "Esc 'n"],
  [2, "F1 Down Down Down Enter '20 Enter 'y 'n"],
  [3, "Esc 'n"],
  ['host', "Tab Esc 'n"],
  ['host', "Space*21 'n Space           # game 2; continue: no; the champions"],
];
const HOT_SEAT_CARD = CARD.map(([, keys]) => keys).join('\n');
const codesOf = (keys) => scriptPresses(keys).reduce((sum, press) => sum + press.codes, 0);

// The last key read of a seat's own in CARD.
function lastReadOf(seat) {
  let codes = 0;
  let last = 0;
  for (const [who, keys] of CARD) {
    codes += codesOf(keys);
    if (who === seat) last = codes;
  }
  return last;
}

const TABLE_LINK = /^(http:\/\/[^#]+\/)#t=([0-9a-f]{32})$/;
const status = (page) => page.textContent('#status');
async function untilStatus(page, words) {
  try {
    await page.waitForFunction(
      (text) => document.getElementById('status').textContent.includes(text), words);
  } catch (error) {
    const shown = await status(page);
    throw new Error(`the status line says "${shown}", not "${words}": ${error.message}`);
  }
}
// A table's page is ready once its role is on the status line and the game waits for its first
// key.
const tableReady = (role) => async (page) => {
  await untilStatus(page, role);
  await waitForTableRead(page, 0);
  await page.waitForFunction(() => window.kestora.controlsReady());
};
// The link of a table with the page's query: waits run at once on every device.
const withQuery = (link, query) => link.replace('#', `${query}#`);

// Every device's canvas against the hot-seat card's at key read `ordinal`; a page keeps the
// screen of the card's last read once the card has ended.
async function assertScreens(devices, reference, ordinal) {
  const shot = path.join(reference.shots, shotName(ordinal));
  assert.ok(fs.existsSync(shot), `the hot-seat card has no read ${ordinal}`);
  await Promise.all(devices.map(async ({ name, page }) => {
    const result = await compareCanvasWithPng(page, shot);
    assert.equal(result.differing, 0,
      `${name}, read ${ordinal}: ${result.differing} pixels differ, first at ${result.first}`);
  }));
}

// Resolves once the card at the table has read `count` codes and waits for the next, whoever types
// it, or has ended.
const waitForTableRead = (page, count) => page.waitForFunction(
  (n) => window.kestora && (window.kestora.exitCode !== null
    || (window.kestora.delivered.length >= n && window.kestora.awaitingTableKey())),
  count, { polling: 5, timeout: 60000 });
const allAtRead = (devices, codes) => Promise.all(
  devices.map(({ page }) => waitForTableRead(page, codes)));

// Where the speech is asked on every device: a few points into the first game, typed at the host.
const RALLY = CARD.findIndex(([, keys]) => keys.startsWith('Space*24'));
const ASKED_AT = CARD.slice(0, RALLY).reduce((sum, [, keys]) => sum + codesOf(keys), 0) + 6;

// The words the page's live region holds once it has answered `key`, a speech key; the card takes
// no key for it.
async function answerOf({ name, page }, key) {
  const [shown, reads] = await page.evaluate(
    () => [document.getElementById('speech').textContent, window.kestora.delivered.length]);
  await page.keyboard.press(key);
  await page.waitForFunction((text) => document.getElementById('speech').textContent !== text,
    shown, { timeout: 30000 }).catch(() => assert.fail(`${name} did not answer ${key}`));
  assert.equal(await page.evaluate(() => window.kestora.delivered.length), reads,
    `${name}: ${key} reached the game`);
  return (await page.textContent('#speech')).replace(/\u00A0$/, '');
}

// Every device, the watcher and the seats waiting on the table too, answers a post's odds and the
// scoreboard with the words of the host's page, which has the turn.
async function assertSpeechAnswered(devices) {
  for (const [key, words] of [['Alt+1', /^Post 1, \w+: win \d+ to \d+/],
    ['Alt+b', /^Game 1 scoreboard: post \d, \w+, \d+ points?, .+ to win\.$/]]) {
    const host = await answerOf(devices[0], key);
    assert.match(host, words, `the host's ${key}`);
    for (const device of devices.slice(1)) {
      assert.equal(await answerOf(device, key), host, `${device.name}'s ${key}`);
    }
  }
}

describe('a table of pages', () => {
  let played = null;  // the table and the hot-seat card of the first test, for the watcher after it

  test('four devices and a watcher show the hot-seat card at every key read, the host keeps its '
       + 'files, and a seat reloads mid-card', async () => {
      const earlier = runHeadless(EARLIER_CARD, { 'players.kst': FRESH_PLAYERS });
      assert.equal(earlier.code, 0, earlier.stderr);
      const filesBefore = Object.fromEntries(['players.kst', 'hiscore.kst'].map(
        (name) => [name, fs.readFileSync(path.join(earlier.dir, name), 'utf8')]));
      const reference = runHeadless(HOT_SEAT_CARD, filesBefore);
      assert.equal(reference.code, 0, reference.stderr);
      const cardCodes = codesOf(HOT_SEAT_CARD);
      assert.equal(fs.readdirSync(reference.shots).length, cardCodes,
        'the hot-seat card reads every key of the card, and no more');

      // The host plays a card alone, then hosts its next one at a table.
      const host = await openPage(browser, site + FIXED_CLOCK);
      await playScript(host.page, scriptPresses(EARLIER_CARD));
      await host.page.goto('about:blank');
      await host.page.goto(`${site}${FIXED_CLOCK}#host`);
      await waitForPageReady(host.page);
      await untilStatus(host.page, 'Host of a table');
      await host.page.waitForFunction(
        () => /#t=/.test(document.getElementById('table-link').textContent));
      const link = await host.page.textContent('#table-link');
      const [, base, id] = TABLE_LINK.exec(link) ?? [];
      assert.equal(base, site, `the seat link ${link}`);
      assert.equal(await host.page.textContent('#table-watch-link'), `${base}#w=${id}`);
      assert.match(await host.page.evaluate(() => location.hash), /^#host=[0-9a-f]{32}$/);
      // The host's token is kept in its data folder, as the headless host keeps it.
      await host.page.waitForFunction(() => FS.analyzePath('/kestora/kestora.host').exists);
      assert.match(await readPageFile(host.page, 'kestora.host'),
        new RegExp(`^${id} (?!${id})[0-9a-f]{32}\\n$`));
      // The seat link's QR code is the server's drawing.
      await host.page.waitForFunction(() => {
        const qr = document.getElementById('table-qr');
        return qr.complete && qr.naturalWidth > 0;
      });

      // Seats go by the order devices ask for them: each asks once the one before has its seat.
      const seatAt = [null];
      for (const [seat, device] of [[1, {}], [2, PHONE], [3, PHONE]]) {
        const opened = await openPage(browser, withQuery(link, '?instant'), null, device,
          tableReady(`Seat for bettor ${seat}`));
        seatAt.push({ ...opened, name: `seat ${seat}`,
          presses: device.hasTouch ? keyBarPresses : scriptPresses });
      }
      const watcher = await openPage(browser, withQuery(`${base}#w=${id}`, '?instant'), null, {},
        tableReady('Watching'));
      const devices = [{ ...host, name: 'host', presses: scriptPresses }, ...seatAt.slice(1),
        { ...watcher, name: 'watcher' }];
      const typist = (who) => (who === 'host' ? devices[0] : seatAt[who]);

      const reloadAt = 2 + (seed % (lastReadOf(1) - 1));
      console.log(`# seat 1 reloads at read ${reloadAt}`);
      let codes = 0;
      let pressed = 0;
      await assertScreens(devices, reference, 1);
      for (const [who, keys] of CARD) {
        const { page, presses } = typist(who);
        for (const press of presses(keys)) {
          assert.equal(await page.evaluate(() => window.kestora.exitCode), null,
            `the card ended before press ${pressed + 1}`);
          await (press.act ? press.act(page) : page.keyboard.press(press.key));
          codes += press.codes;
          ++pressed;
          await allAtRead(devices, codes);
          if (codes + 1 === reloadAt) {
            const seat = seatAt[1].page;
            await seat.reload();
            await tableReady('Seat for bettor 1')(seat);
            await waitForTableRead(seat, codes);
          }
          if (codes < cardCodes) await assertScreens(devices, reference, codes + 1);
          if (codes === ASKED_AT) await assertSpeechAnswered(devices);
        }
      }
      for (const { name, page } of devices) {
        assert.equal(await page.evaluate(() => window.kestora.exitCode), 0,
          `${name}: the card ended`);
      }
      await assertScreens(devices, reference, cardCodes);

      for (const name of ['players.kst', 'hiscore.kst']) {
        assert.equal(await readPageFile(host.page, name),
          fs.readFileSync(path.join(reference.dir, name), 'utf8'), `the host's ${name}`);
      }
      for (const { name, page } of devices.slice(1)) {
        for (const file of ['players.kst', 'hiscore.kst', 'kestora.journal']) {
          assert.equal(await readPageFile(page, file), '', `${name} wrote ${file}`);
        }
      }
      for (const { name, errors } of devices) assert.deepEqual(errors, [], name);
      played = { base, id, reference };
      await Promise.all(devices.map(({ context }) => context.close()));
    });

  test('a watcher that comes after the card\'s end shows its last screen', async () => {
    assert.ok(played, 'the card at the table was played');
    const { base, id, reference } = played;
    const late = await openPage(browser, withQuery(`${base}#w=${id}`, '?instant'), null, {},
      (page) => page.waitForFunction(() => window.kestora?.exitCode !== null, null,
        { polling: 5, timeout: 60000 }));
    assert.equal(await late.page.evaluate(() => window.kestora.exitCode), 0,
      await status(late.page));
    await assertScreens([{ name: 'late watcher', page: late.page }], reference,
      codesOf(HOT_SEAT_CARD));
    for (const file of ['players.kst', 'hiscore.kst', 'kestora.journal']) {
      assert.equal(await readPageFile(late.page, file), '', `the late watcher wrote ${file}`);
    }
    assert.deepEqual(late.errors, []);
    await late.context.close();
  });

  test('a seat link of no table is refused on the status line, with "Watch", which is refused too',
    async () => {
      const refused = 'no such table';
      const { context, page, errors } = await openPage(browser,
        withQuery(`${site}#t=${'0'.repeat(32)}`, '?instant'), null, {},
        (opened) => untilStatus(opened, refused));
      // Watch opens the page again as a watcher of the same table.
      await Promise.all([page.waitForEvent('load'), page.click('#watch-table')]);
      await untilStatus(page, refused);
      assert.ok(await page.isHidden('#watch-table'), 'a watcher is offered no Watch');
      assert.equal(await readPageFile(page, 'players.kst'), '');
      assert.deepEqual(errors, []);
      await context.close();
    });

  test('says on the status line what it waits for while its server is away, and goes on after',
    async () => {
      // A server of the test's own, whose tables outlive it, and a host that waits for a seat.
      const tables = folder('away-tables', false);
      const first = start(server, ['--port', '0', '--site', process.env.KESTORA_WEB, '--data',
        tables]);
      const base = await first.firstLine();
      const { port } = new URL(base);
      const host = start(headless, ['--host', base, '--seats', '1', '--keys',
        keysFile('away', "'s"), '--dir', folder('away', true)]);
      const id = (await host.firstLine()).slice(-32);
      const { context, page, errors } = await openPage(browser, `${base}#w=${id}`, null, {},
        (opened) => untilStatus(opened, 'Watching'));
      first.child.kill('SIGKILL');
      await untilStatus(page, `Connecting to the table at 127.0.0.1:${port}... (`);
      const again = start(server, ['--port', port, '--site', process.env.KESTORA_WEB, '--data',
        tables]);
      await again.firstLine();
      await page.waitForFunction(
        () => document.getElementById('status').textContent === 'Watching');
      assert.deepEqual(errors, []);
      await context.close();
    });
});
