// The browser build in headless Chromium: the same pixels and files as kestora-headless for the
// same keys and clock, DOS key codes from real key presses, files kept across a reload, uploads
// checked by the game's reader, run-time errors shown on the page, waits that keep time, and the
// page's controls: a card played on a phone's key bar, the canvas fitted, hurry, pause, settings.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  compareCanvasWithPng, keyBarPresses, launchBrowser, openPage, PHONE, PHONE_SIDEWAYS, playScript, readPageFile,
  removeHeadlessRuns, runHeadless, scriptPresses, serveSite, shotName, sourceDir, waitForKeyRead,
  waitForPageReady, waitsBeforeReads,
} from './harness.mjs';

const FRESH_PLAYERS = fs.readFileSync(path.join(sourceDir, 'data/players.kst'), 'utf8');
// The headless runner's default clock and key time, so the page replays its run exactly.
const FIXED_CLOCK = '?clock=12:00:00.00&key-ms=250&instant';

// Two bettors, one bet, every board, the instructions' text pages; one game, then stop.
const CARD_WITH_A_BET = `
Space 'y Space Space            # title, instructions: rules and betting pages
Down Enter                      # two bettors
'Ann Enter 'Bob Enter
F1 Down Enter '5 Enter 'y 'n    # Ann: $5 to win on post 2
Tab F9 Space F10 Space Esc 'n   # Bob looks at the boards and bets nothing
Space*300                       # the game point by point, results, no more games, champions
`;
// The shortest card: no instructions, no bets, one game.
const SHORT_CARD = `'s Down Enter 'Ann Enter 'Bob Enter Esc 'n Esc 'n Space*300`;

// players.kst as the game writes it: 50 lines of four whole numbers, each ended by CR LF.
function parsePlayersFile(text) {
  const lines = text.split('\r\n');
  assert.equal(lines.pop(), '', 'the file ends with CR LF');
  assert.equal(lines.length, 50);
  return lines.map((line) => {
    assert.match(line, /^-?\d+ -?\d+ -?\d+ -?\d+$/);
    return line.split(' ').map(Number);
  });
}

const gamesPlayed = (stats) => stats.reduce((sum, [, , , games]) => sum + games, 0);

// Keys as Playwright names them, and the DOS codes the game reads for each.
const KEY_CASES = [
  ['F1', [0, 59]], ['F2', [0, 60]], ['F3', [0, 61]], ['F4', [0, 62]], ['F5', [0, 63]],
  ['F6', [0, 64]], ['F7', [0, 65]], ['F8', [0, 66]], ['F9', [0, 67]], ['F10', [0, 68]],
  ['F11', [0, 133]], ['F12', [0, 134]], ['Home', [0, 71]], ['ArrowUp', [0, 72]],
  ['PageUp', [0, 73]], ['ArrowLeft', [0, 75]], ['ArrowRight', [0, 77]], ['End', [0, 79]],
  ['ArrowDown', [0, 80]], ['PageDown', [0, 81]], ['Insert', [0, 82]], ['Delete', [0, 83]],
  ['Tab', [9]], ['Escape', [27]], ['Backspace', [8]], ['Space', [32]], ['a', [97]],
  ['y', [121]], ['n', [110]], ['Shift+A', [65]], ['7', [55]], ['Shift+Digit1', [33]],
  ['$', [36]], ['~', [126]],
];

// Plays `presses` on `page` and compares the canvas with the headless run `reference` at every key
// read; the page must reach the run's last read.
async function assertHeadlessPixelsAtEveryRead(page, reference, presses) {
  const compared = [];
  await playScript(page, presses, async (p, ordinal) => {
    const shot = path.join(reference.shots, shotName(ordinal));
    assert.ok(fs.existsSync(shot), `the headless run has no read ${ordinal}`);
    const result = await compareCanvasWithPng(p, shot);
    assert.equal(result.differing, 0,
      `read ${ordinal}: ${result.differing} pixels differ, first at ${result.first}`);
    compared.push(ordinal);
  });
  const shots = fs.readdirSync(reference.shots).length;
  assert.equal(compared.at(-1), shots, 'the page reached the last read of the headless run');
  assert.ok(compared.length > 40, `compared at ${compared.length} reads`);
}

// Presses the keys of `presses` up to the one that starts the wait before key read `ordinal`;
// returns the index of that press.
async function pressUpTo(page, presses, ordinal) {
  let codes = 0;
  let index = 0;
  for (; codes + presses[index].codes < ordinal - 1; ++index) {
    await page.keyboard.press(presses[index].key);
    codes += presses[index].codes;
    await waitForKeyRead(page, codes);
  }
  return index;
}

// A game's animation of `least` ms or more in SHORT_CARD: the read it ends at and its waits.
function animationOfShortCard(least) {
  const reference = runHeadless(SHORT_CARD, FRESH_PLAYERS);
  const waits = waitsBeforeReads(reference.dir);
  const ordinal = waits.findIndex((w) => w && w.ms >= least);
  assert.ok(ordinal > 1, `the card has an animation of ${least} ms or more`);
  return { reference, ordinal, ms: waits[ordinal].ms };
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

let browser;
let site;
before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  site?.server.close();
  removeHeadlessRuns();
});

describe('a whole card', () => {
  test('shows the headless runner\'s pixels at every key read and writes the same files', async () => {
    const reference = runHeadless(CARD_WITH_A_BET, FRESH_PLAYERS);
    assert.equal(reference.code, 0, reference.stderr);
    const { context, page, errors } = await openPage(browser, site.base + FIXED_CLOCK);
    await assertHeadlessPixelsAtEveryRead(page, reference, scriptPresses(CARD_WITH_A_BET));

    assert.equal(await page.evaluate(() => window.kestora.exitCode), 0);
    assert.equal(await page.textContent('#status'), 'The card is over.');
    assert.ok(await page.isVisible('#again'));
    for (const name of ['players.kst', 'hiscore.kst']) {
      assert.equal(await readPageFile(page, name),
        fs.readFileSync(path.join(reference.dir, name), 'utf8'), name);
    }
    assert.equal(gamesPlayed(parsePlayersFile(await readPageFile(page, 'players.kst'))), 8);
    const champions = (await readPageFile(page, 'hiscore.kst')).split('\r\n');
    assert.equal(champions.pop(), '', 'the file ends with CR LF');
    assert.equal(champions.length, 10);
    const entries = champions.map((line) => /^(\S*) +(-?\d+)$/.exec(line)?.slice(1));
    assert.ok(entries.every(Boolean), `every line is a name and whole cents: ${champions}`);
    assert.deepEqual(entries.find(([name]) => name === 'Bob'), ['Bob', '10000'], 'Bob bet nothing');
    assert.ok(entries.some(([name]) => name === 'Ann'));
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('is kept across a reload, and "Play again" plays on from the saved statistics', async () => {
    const { context, page, errors } = await openPage(browser, `${site.base}?instant`);
    await playScript(page, scriptPresses(SHORT_CARD));
    const saved = await readPageFile(page, 'players.kst');
    assert.equal(gamesPlayed(parsePlayersFile(saved)), 8);

    await page.reload();
    await waitForPageReady(page);
    assert.equal(await readPageFile(page, 'players.kst'), saved);
    assert.notEqual(await readPageFile(page, 'hiscore.kst'), '');

    await playScript(page, scriptPresses(SHORT_CARD));
    await page.click('#again');
    await waitForKeyRead(page, 0);
    assert.equal(await page.evaluate(() => window.kestora.cards), 2);
    await playScript(page, scriptPresses(SHORT_CARD));
    assert.equal(gamesPlayed(parsePlayersFile(await readPageFile(page, 'players.kst'))), 24);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('a card cut off by a reload', () => {
  const canvasPicture = (page) => page.evaluate(() => document.getElementById('screen').toDataURL());
  const resumedNote = /^Card resumed \u2014 Alt\+N starts a new card$/;

  test('comes back on the same screen, at a read-back and in a game, and ends with the uncut files',
    async () => {
      const reference = runHeadless(CARD_WITH_A_BET, FRESH_PLAYERS);
      assert.equal(reference.code, 0, reference.stderr);
      const { context, page, errors } = await openPage(browser, site.base + FIXED_CLOCK);
      let presses = scriptPresses(CARD_WITH_A_BET);
      // Cut at Ann's read-back, then between two points of the game.
      for (const cut of [19, 17]) {
        await playScript(page, presses.slice(0, cut));
        presses = presses.slice(cut);
        const before = await canvasPicture(page);
        assert.notEqual(await readPageFile(page, 'kestora.journal'), '');
        await page.reload();
        await waitForKeyRead(page, 0);
        assert.equal(await canvasPicture(page), before, `after ${cut} more presses`);
        assert.match(await page.textContent('#status'), resumedNote);
        assert.match(await page.textContent('#notice.shown'), resumedNote);
        assert.match(await page.title(), /card resumed/);
      }
      await playScript(page, presses);
      assert.equal(await page.evaluate(() => window.kestora.exitCode), 0);
      for (const name of ['players.kst', 'hiscore.kst']) {
        assert.equal(await readPageFile(page, name),
          fs.readFileSync(path.join(reference.dir, name), 'utf8'), name);
      }
      assert.equal(await readPageFile(page, 'kestora.journal'), '', 'the saved card kept its journal');
      assert.deepEqual(errors, []);
      await context.close();
    });

  test('Alt+N right after the reload starts a new card for good; the files are untouched',
    async () => {
      const reference = runHeadless(SHORT_CARD, FRESH_PLAYERS);
      const title = path.join(reference.shots, shotName(1));
      const { context, page, errors } = await openPage(browser, site.base + FIXED_CLOCK);
      await playScript(page, scriptPresses(SHORT_CARD).slice(0, 12));
      await page.reload();
      await waitForKeyRead(page, 0);
      assert.notEqual((await compareCanvasWithPng(page, title)).differing, 0, 'not resumed');
      await page.keyboard.press('Alt+n');
      await page.waitForFunction(() => window.kestora.cards === 2);
      await waitForKeyRead(page, 0);
      assert.equal(await page.textContent('#status'), '', 'the offer is over');
      assert.ok(await page.isHidden('#notice.shown'), 'the offer is over');
      assert.equal((await compareCanvasWithPng(page, title)).differing, 0, 'no new card');
      assert.equal(await readPageFile(page, 'kestora.journal'), '');
      assert.equal(await readPageFile(page, 'players.kst'), FRESH_PLAYERS);

      await page.reload();
      await waitForKeyRead(page, 0);
      assert.equal((await compareCanvasWithPng(page, title)).differing, 0, 'the old card came back');
      assert.doesNotMatch(await page.textContent('#status'), resumedNote);
      assert.deepEqual(errors, []);
      await context.close();
    });

  // The card's end is saved as one commit in the journal: a reload at any moment after the last
  // answer ends with both files of the uncut card, whether the reloaded page finds the card to
  // resume or its commit to complete.
  test('a reload while the card\'s end is saved loses nothing', async () => {
    const reference = runHeadless(SHORT_CARD, FRESH_PLAYERS);
    assert.equal(reference.code, 0, reference.stderr);
    const reads = fs.readdirSync(reference.shots).filter((name) => /^\d+\.png$/.test(name)).length;
    const presses = scriptPresses(SHORT_CARD);
    // The presses before the continue question's answer, the last read but one.
    let before = 0;
    for (let codes = 0; codes + presses[before].codes <= reads - 2; ++before) {
      codes += presses[before].codes;
    }
    for (const delayMs of [0, 1, 2, 4, 8, 16, 29]) {
      const { context, page, errors } = await openPage(browser, site.base + FIXED_CLOCK);
      await playScript(page, presses.slice(0, before));
      await page.keyboard.press(presses[before].key);
      await new Promise((done) => setTimeout(done, delayMs));
      await page.reload();
      await waitForPageReady(page);
      if (resumedNote.test(await page.textContent('#status'))) {
        // Resumed before its end was saved: the answer again if it was not journaled, and the
        // final table's key.
        for (let key = 0; key < 2 && await page.evaluate(() => window.kestora.exitCode === null);
          ++key) {
          await page.keyboard.press('Space');
          await waitForKeyRead(page, key + 1);
        }
      }
      for (const name of ['players.kst', 'hiscore.kst']) {
        assert.equal(await readPageFile(page, name),
          fs.readFileSync(path.join(reference.dir, name), 'utf8'), `${name}, ${delayMs} ms`);
      }
      assert.deepEqual(errors, []);
      await context.close();
    }
  });
});

describe('speech', () => {
  // Keeps every text the live regions take, assertive or polite, as a screen reader would hear
  // it (without the no-break space that makes a repeat a change). The whole document is watched
  // from the start: the game may speak before DOMContentLoaded.
  const LISTEN = () => {
    window.heard = [];
    new MutationObserver((mutations) => {
      for (const id of ['speech', 'speech-polite']) {
        const region = document.getElementById(id);
        if (region && region.textContent && mutations.some((m) => region.contains(m.target))) {
          window.heard.push(region.textContent.replace(/\u00A0$/, ''));
        }
      }
    }).observe(document, { childList: true, characterData: true, subtree: true });
  };

  test('the live region says at the key reads the words kestora-headless --speech writes; catches cue',
    async () => {
      const reference = runHeadless(CARD_WITH_A_BET, FRESH_PLAYERS);
      assert.equal(reference.code, 0, reference.stderr);
      const { context, page, errors } = await openPage(browser, site.base + FIXED_CLOCK, LISTEN);
      assert.equal(await page.getAttribute('#speech', 'aria-live'), 'assertive');
      assert.match(await page.getAttribute('#screen', 'aria-label'), /Kes-Tora/);
      await playScript(page, scriptPresses(CARD_WITH_A_BET), async (p) => {
        const heard = await p.evaluate(() => window.heard);
        const regions = [await p.textContent('#speech'), await p.textContent('#speech-polite')];
        assert.ok(regions.map((t) => t.replace(/\u00A0$/, '')).includes(heard.at(-1)),
          'a region holds the last words');
      });
      const heard = await page.evaluate(() => window.heard);
      assert.ok(reference.speech.length > 40, `${reference.speech.length} lines spoken`);
      assert.deepEqual(heard, reference.speech);
      // A cue at every catch of the rally: every pause of a catch in the headless run.
      const catches = fs.readFileSync(path.join(reference.dir, 'transcript.jsonl'), 'utf8')
        .split('\n').filter((line) => line === '{"op":"Wait","ms":1000}').length;
      assert.ok(catches > 0, 'the card had catches');
      assert.equal(await page.evaluate(() => window.kestora.cues.length), catches);
      assert.deepEqual(errors, []);
      await context.close();
    });

  test('the switch empties the region, is remembered across a reload; Alt+R says the screen',
    async () => {
      const { context, page } = await openPage(browser, `${site.base}?instant`, LISTEN);
      assert.ok(await page.isChecked('#speak'), 'on at the first visit');
      assert.match(await page.textContent('#speech'), /^Kes-Tora/);
      await page.keyboard.press('Alt+s');
      assert.equal(await page.textContent('#speech'), 'Speech off');
      assert.equal(await page.isChecked('#speak'), false);
      await page.keyboard.press('s');
      await waitForKeyRead(page, 1);
      assert.equal(await page.textContent('#speech'), 'Speech off', 'silent while switched off');

      // The reload resumes the card on the screen it had reached.
      await page.reload();
      await waitForKeyRead(page, 0);
      assert.equal(await page.isChecked('#speak'), false, 'remembered');
      await page.check('#speak');
      assert.match(await page.textContent('#speech'), /^How many bettors/);
      const before = await page.evaluate(() => window.heard.length);
      await page.keyboard.press('Alt+r');
      await page.waitForFunction((n) => window.heard.length > n, before);
      assert.match(await page.evaluate(() => window.heard.at(-1)), /^How many bettors/);
      assert.deepEqual(await page.evaluate(() => window.kestora.delivered), [], 'page keys only');
      // On a chooser, the whole screen and then the highlight, not only the highlight just said.
      await page.keyboard.press('s');
      await page.keyboard.press('ArrowDown');
      await waitForKeyRead(page, 3);
      assert.equal(await page.textContent('#speech'), '2');
      await page.keyboard.press('Alt+r');
      await page.waitForFunction(() => document.getElementById('speech').textContent.length > 1);
      assert.equal(await page.textContent('#speech'), 'How many bettors? 1. 2. 3. 4. 2');
      await context.close();
    });
});

describe('keys', () => {
  test('arrive as DOS codes, extended keys as 0 and their scan code, with the default prevented',
    async () => {
      const { context, page } = await openPage(browser, `${site.base}?instant`);
      // The name entry reads every key up to Enter, so each press below reaches the game.
      await playScript(page, scriptPresses("'s Enter"));
      await page.evaluate(() => {
        window.seen = [];
        window.addEventListener('keydown', (e) => {
          if (e.key !== 'Shift') window.seen.push([e.key, e.defaultPrevented]);
        });
      });
      const cases = KEY_CASES;
      const before = await page.evaluate(() => window.kestora.delivered.length);
      for (const [key] of cases) await page.keyboard.press(key);
      await page.keyboard.press('Enter');
      const expected = [...cases.flatMap(([, codes]) => codes), 13];
      await waitForKeyRead(page, before + expected.length);
      const delivered = await page.evaluate(() => window.kestora.delivered);
      assert.deepEqual(delivered.slice(before), expected);
      const seen = await page.evaluate(() => window.seen);
      assert.equal(seen.length, cases.length + 1);
      for (const [key, prevented] of seen) assert.ok(prevented, `${key}: default prevented`);
      await context.close();
    });

  test('with Ctrl or Alt, and keys with no DOS code, are left to the browser; AltGr types',
    async () => {
    const { context, page } = await openPage(browser, `${site.base}?instant`);
    await page.evaluate(() => {
      window.seen = [];
      window.addEventListener('keydown', (e) => window.seen.push(e.defaultPrevented));
    });
    for (const key of ['Control+a', 'Alt+F1', 'Shift', 'CapsLock', 'Control+F5']) {
      await page.keyboard.press(key);
    }
    assert.deepEqual(await page.evaluate(() => window.kestora.delivered), []);
    assert.ok((await page.evaluate(() => window.seen)).every((prevented) => !prevented));
    // AltGr, reported as Ctrl + Alt by some systems, types the layout's character.
    await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown',
      { key: '@', ctrlKey: true, altKey: true, modifierAltGraph: true })));
    await waitForKeyRead(page, 1);
    assert.deepEqual(await page.evaluate(() => window.kestora.delivered), [64]);
    await context.close();
  });
});

describe('data files', () => {
  // Uploads `text` as players.kst through the page's file input.
  async function upload(page, text) {
    await page.setInputFiles('#upload',
      { name: 'players.kst', mimeType: 'text/plain', buffer: Buffer.from(text) });
  }

  test('the links download the stored files, and say so when one does not exist yet', async () => {
    const { context, page, errors } = await openPage(browser, `${site.base}?instant`);
    const [download] = await Promise.all([page.waitForEvent('download'),
      page.click('[data-file="players.kst"]')]);
    assert.equal(download.suggestedFilename(), 'players.kst');
    assert.equal(fs.readFileSync(await download.path(), 'utf8'), FRESH_PLAYERS);
    await page.click('[data-file="hiscore.kst"]');
    // A download reads IndexedDB again first, as another tab may have saved meanwhile.
    await page.waitForFunction(() => document.getElementById('status').textContent !== '');
    assert.match(await page.textContent('#status'), /^hiscore\.kst does not exist yet/);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a malformed or oversized upload shows why and replaces nothing', async () => {
    const { context, page, errors } = await openPage(browser, `${site.base}?instant`);
    const stored = await readPageFile(page, 'players.kst');
    assert.equal(stored, FRESH_PLAYERS);
    const cases = [
      ['0 0 0 0\r\n0 0 1x2 0\r\n', /^The upload was not used: Runtime error 106: players\.kst line 2: "1x2" is not a valid number$/],
      ['0 0 0 40000\r\n', /^The upload was not used: Runtime error 106: players\.kst line 1: "40000"/],
      ['0 0 0 0\r\n'.repeat(8000), /^The upload was not used: 72000 bytes is too large/],
    ];
    for (const [text, message] of cases) {
      await upload(page, text);
      await page.waitForFunction(() => document.getElementById('status').textContent !== '');
      assert.match(await page.textContent('#status'), message);
      assert.equal(await readPageFile(page, 'players.kst'), stored);
      await page.evaluate(() => { document.getElementById('status').textContent = ''; });
    }
    assert.equal(await page.evaluate(() => window.kestora.cards), 1, 'the card goes on');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('an upload that is not a players file is used only when the player says so, told what it changes',
    async () => {
      const { context, page, errors } = await openPage(browser, `${site.base}?instant`);
      const careers = '3 1 0 9\r\n'.repeat(50);
      await upload(page, careers);
      await page.waitForFunction(() => window.kestora.cards === 2);
      assert.equal(await page.locator('dialog').count(), 0, 'a players file is used without a question');
      const cases = [
        ['', /it holds no numbers\. Using it sets the careers of 50 players to nothing \(450 games played\)\. Use it anyway\?$/],
        ['5 5 5 5\r\n', /it has 1 line of numbers where the stored players\.kst has 50\. Using it sets the careers of 49 players to nothing \(441 games played\) and changes the records of 1 other player\./],
        [`${'3 1 0 9\r\n'.repeat(49)}3 1 0\r\n`, /it has 3 numbers on line 50, not four\. Using it changes the records of 1 player\./],
        [`${careers}${'0 0 0 0\r\n'.repeat(10)}`, /it has 60 lines of numbers, not 50\. Using it changes no player's record\./],
        ['\0'.repeat(200), /it holds 200 NUL bytes and holds no numbers\. Using it sets the careers of 50 players to nothing/],
      ];
      for (const [text, question] of cases) {
        await upload(page, text);
        await page.waitForSelector('dialog[open]');
        assert.match(await page.textContent('dialog p'), /^This file does not look like a players file: /);
        assert.match(await page.textContent('dialog p'), question);
        if (text !== cases.at(-1)[0]) {
          await page.keyboard.press('y');
          await page.click('dialog button[value="keep"]');
          await page.waitForSelector('#status:text-is("The upload was not used: players.kst is unchanged.")');
          assert.equal(await readPageFile(page, 'players.kst'), careers);
        }
      }
      assert.deepEqual(await page.evaluate(() => window.kestora.delivered), [], 'the game had no key');
      await page.click('dialog button[value="use"]');
      await page.waitForFunction(() => window.kestora.cards === 3);
      await page.waitForSelector('#status:text-is("players.kst uploaded: a new card starts with it.")');
      assert.deepEqual(await page.evaluate(() => Array.from(FS.readFile('/kestora/players.kst'))),
        new Array(200).fill(0));
      assert.deepEqual(errors, []);
      await context.close();
    });

  test('the players.kst an upload replaced is restorable after a reload and in another tab, until a card ends',
    async () => {
      const { context, page: first, errors } = await openPage(browser, `${site.base}?instant`);
      const uploaded = '3 1 0 9\r\n'.repeat(50);
      await upload(first, uploaded);
      await first.waitForFunction(() => window.kestora.cards === 2);
      await first.reload();
      await waitForPageReady(first);
      assert.ok(await first.isVisible('#restore'), 'kept across a reload');
      const second = await context.newPage();
      second.on('pageerror', (error) => errors.push(error.message));
      await second.goto(`${site.base}?instant`);
      await waitForPageReady(second);
      assert.ok(await second.isVisible('#restore'), 'offered in another tab');
      await second.click('#restore');
      await second.waitForFunction(() => window.kestora.cards === 2);
      assert.equal(await readPageFile(second, 'players.kst'), FRESH_PLAYERS);
      await first.waitForSelector('#restore', { state: 'hidden' });

      await upload(first, uploaded);
      await second.waitForSelector('#restore', { state: 'visible' });
      await playScript(second, scriptPresses(SHORT_CARD));
      await first.waitForSelector('#restore', { state: 'hidden' });
      await first.reload();
      await waitForPageReady(first);
      assert.ok(await first.isHidden('#restore'), 'gone for good once a card has saved');
      assert.deepEqual(errors, []);
      await context.close();
    });

  test('a well-formed upload replaces players.kst and starts a new card with it', async () => {
    const { context, page, errors } = await openPage(browser, `${site.base}?instant`);
    const uploaded = '3 1 0 9\r\n'.repeat(50);
    await upload(page, uploaded);
    await page.waitForFunction(() => window.kestora.cards === 2);
    await waitForKeyRead(page, 0);
    assert.equal(await page.textContent('#status'), 'players.kst uploaded: a new card starts with it.');
    assert.equal(await readPageFile(page, 'players.kst'), uploaded);

    await page.reload();
    await waitForPageReady(page);
    assert.equal(await readPageFile(page, 'players.kst'), uploaded, 'kept in IndexedDB');
    await playScript(page, scriptPresses(SHORT_CARD));
    assert.equal(gamesPlayed(parsePlayersFile(await readPageFile(page, 'players.kst'))), 458);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('an upload during a game\'s animation starts the new card at once', async () => {
    const reference = runHeadless(SHORT_CARD, FRESH_PLAYERS);
    const waits = waitsBeforeReads(reference.dir);
    const ordinal = waits.findIndex((w) => w && w.ms >= 3000);
    assert.ok(ordinal > 1, 'the card has an animation of 3 s or more');
    const { context, page } = await openPage(browser, `${site.base}?clock=12:00:00.00`);
    const presses = scriptPresses(SHORT_CARD);
    let codes = 0;
    for (const press of presses) {
      await page.keyboard.press(press.key);
      codes += press.codes;
      if (codes === ordinal - 1) break;
      await waitForKeyRead(page, codes);
    }
    const start = Date.now();
    await upload(page, FRESH_PLAYERS);
    await page.waitForFunction(() => window.kestora.cards === 2);
    const took = Date.now() - start;
    assert.ok(took < 1000, `the new card started after ${took} ms of a ${waits[ordinal].ms} ms animation`);
    await context.close();
  });

  test('a save that fails is reported on the page when the card ends', async () => {
    const { context, page, errors } = await openPage(browser, `${site.base}?instant`);
    await page.evaluate(() => FS.chmod('/kestora', 0o555));
    await playScript(page, scriptPresses(SHORT_CARD));
    assert.equal(await page.evaluate(() => window.kestora.exitCode), 0);
    assert.match(await page.textContent('#status'),
      /^The card is over\.\n(.*\n)*Could not save players\.kst: /);
    assert.equal(await page.getAttribute('#status', 'class'), 'error');
    assert.equal(await readPageFile(page, 'players.kst'), FRESH_PLAYERS);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('the storage, the settings and the controls wait until the title has been painted',
    async () => {
      const watchFirstUse = () => {
        window.firstUseMs = {};
        const note = (what) => {
          if (!(what in window.firstUseMs)) window.firstUseMs[what] = performance.now();
        };
        const open = indexedDB.open.bind(indexedDB);
        indexedDB.open = (...args) => {
          note('IndexedDB');
          return open(...args);
        };
        const getItem = Storage.prototype.getItem;
        Storage.prototype.getItem = function read(...args) {
          note('localStorage');
          return getItem.apply(this, args);
        };
      };
      const { context, page, errors } = await openPage(browser, site.base, watchFirstUse);
      const { used, painted } = await page.evaluate(() => {
        const controls = performance.getEntriesByType('resource')
          .find((entry) => entry.name.endsWith('/controls.js'));
        return {
          used: { ...window.firstUseMs, 'controls.js': controls ? controls.startTime : undefined },
          painted: window.kestora.firstFrameMs,
        };
      });
      assert.ok(painted !== null, 'the title was painted');
      for (const what of ['IndexedDB', 'localStorage', 'controls.js']) {
        assert.ok(used[what] !== undefined, `${what} is used`);
        assert.ok(painted <= used[what], `${what} at ${used[what]} ms, the title painted at ${painted} ms`);
      }
      assert.deepEqual(errors, []);
      await context.close();
    });

  // IndexedDB that refuses to open, and none at all (where emscripten's IDBFS would abort).
  const NO_STORAGE = [
    ['refuses to open', () => Object.defineProperty(window, 'indexedDB', {
      value: { open() { throw new Error('storage is off'); } },
    })],
    ['is missing', () => Object.defineProperty(window, 'indexedDB', { value: undefined })],
  ];
  for (const [how, noStorage] of NO_STORAGE) {
    test(`where IndexedDB ${how} the page says so, and the card plays and saves for the visit`, async () => {
      const { context, page, errors } = await openPage(browser, `${site.base}?instant`, noStorage);
      assert.match(await page.textContent('#status'),
        /^This browser does not keep files for this page: the card plays with files kept for this visit only\./);
      await playScript(page, scriptPresses(SHORT_CARD));
      assert.match(await page.textContent('#status'),
        /^The card is over\.\nThis browser does not keep files/, 'no save is reported as failed');
      assert.equal(gamesPlayed(parsePlayersFile(await readPageFile(page, 'players.kst'))), 8);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }

  test('two tabs each finishing a card keep both cards\' games and champions', async () => {
    const { context, page: first, errors } = await openPage(browser, `${site.base}?instant`);
    const second = await context.newPage();
    second.on('pageerror', (error) => errors.push(error.message));
    await second.goto(`${site.base}?instant`);
    await waitForPageReady(second);
    // Both tabs loaded the files before either card ended.
    await playScript(first, scriptPresses(SHORT_CARD));
    await playScript(second, scriptPresses(SHORT_CARD.replace('Ann', 'Cy').replace('Bob', 'Dee')));
    assert.equal(gamesPlayed(parsePlayersFile(await readPageFile(second, 'players.kst'))), 16);
    const table = await readPageFile(second, 'hiscore.kst');
    for (const name of ['Ann', 'Bob', 'Cy', 'Dee']) assert.match(table, new RegExp(`^${name} `, 'm'));
    await first.reload();
    await waitForPageReady(first);
    assert.equal(await readPageFile(first, 'hiscore.kst'), table, 'the first tab reads it back');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('a card in progress in one tab never writes its old files over another tab\'s saved card',
    async () => {
      const { context, page: first, errors } = await openPage(browser, `${site.base}?instant`);
      // The first tab journals its card (it holds the journal) and stops in the sign-up.
      await playScript(first, scriptPresses("'s Down Enter"));
      const second = await context.newPage();
      second.on('pageerror', (error) => errors.push(error.message));
      await second.goto(`${site.base}?instant`);
      await waitForPageReady(second);
      await playScript(second, scriptPresses(SHORT_CARD));
      const saved = await readPageFile(second, 'players.kst');
      assert.equal(gamesPlayed(parsePlayersFile(saved)), 8);
      // Every key the first tab reads is journaled to IndexedDB: its stale players.kst stays home.
      await first.keyboard.press('A');
      await waitForKeyRead(first, 5);
      await second.reload();
      await waitForPageReady(second);
      assert.equal(await readPageFile(second, 'players.kst'), saved);
      assert.deepEqual(errors, []);
      await context.close();
    });

  test('an upload while the card saves its end is stored after that save, never lost', async () => {
    const { context, page, errors } = await openPage(browser, `${site.base}?instant`);
    // Another page of the site holds the data files' lock, so the card's end save waits.
    const other = await context.newPage();
    await other.goto(`${site.base}LICENSE`);
    const pendingLocks = (p) => p.evaluate(async () => (await navigator.locks.query()).pending.length);
    const presses = scriptPresses(SHORT_CARD);
    const signUp = presses.findIndex((press) => press.key === 'Space');
    await playScript(page, presses.slice(0, signUp));
    let codes = await page.evaluate(() => window.kestora.delivered.length);
    await other.evaluate(() => new Promise((held) => navigator.locks.request('kestora-data-files',
      () => new Promise((release) => { window.release = release; held(); }))));
    while (await pendingLocks(page) === 0) {
      assert.ok(codes < 400, 'the card never began its end save');
      await page.keyboard.press('Space');
      codes += 1;
      // Polled from here, so that the lock query's promise is awaited: the game may be between
      // two key reads (syncing its journal) for a while after taking a key.
      const settled = (n) => page.evaluate(async (count) => (window.kestora.delivered.length >= count
        && window.kestora.awaitingKey()) || (await navigator.locks.query()).pending.length > 0, n);
      while (!await settled(codes)) await new Promise((wait) => setTimeout(wait, 5));
    }
    const uploaded = '3 1 0 9\r\n'.repeat(50);
    await upload(page, uploaded);
    await page.waitForFunction(async () => (await navigator.locks.query()).pending.length === 2);
    assert.doesNotMatch(await page.textContent('#status'), /uploaded/, 'not reported before stored');
    await other.evaluate(() => window.release());
    await page.waitForFunction(() => window.kestora.cards === 2);
    assert.equal(await page.textContent('#status'), 'players.kst uploaded: a new card starts with it.');
    assert.equal(await readPageFile(page, 'players.kst'), uploaded);
    assert.match(await readPageFile(page, 'hiscore.kst'), /^Ann /m, 'the card was saved first');
    await page.reload();
    await waitForPageReady(page);
    assert.equal(await readPageFile(page, 'players.kst'), uploaded, 'kept in IndexedDB');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('after an upload one click restores the players.kst it replaced, until a card ends',
    async () => {
      const { context, page, errors } = await openPage(browser, `${site.base}?instant`);
      assert.ok(await page.isHidden('#restore'));
      const uploaded = '3 1 0 9\r\n'.repeat(50);
      await upload(page, uploaded);
      await page.waitForFunction(() => window.kestora.cards === 2);
      await waitForKeyRead(page, 0);
      await page.click('#restore');
      await page.waitForFunction(() => window.kestora.cards === 3);
      await waitForKeyRead(page, 0);
      assert.equal(await page.textContent('#status'),
        'The previous players.kst is back: a new card starts with it.');
      assert.equal(await readPageFile(page, 'players.kst'), FRESH_PLAYERS);
      assert.ok(await page.isHidden('#restore'), 'one restore for one upload');

      await upload(page, uploaded);
      await page.waitForFunction(() => window.kestora.cards === 4);
      await waitForKeyRead(page, 0);
      assert.ok(await page.isVisible('#restore'));
      await playScript(page, scriptPresses(SHORT_CARD));
      assert.ok(await page.isHidden('#restore'), 'gone once a card has saved over the upload');
      assert.equal(gamesPlayed(parsePlayersFile(await readPageFile(page, 'players.kst'))), 458);
      assert.deepEqual(errors, []);
      await context.close();
    });

  test('a restore never undoes another tab\'s card: refused, with the reason, once it has saved',
    async () => {
      const { context, page: first, errors } = await openPage(browser, `${site.base}?instant`);
      const second = await context.newPage();
      second.on('pageerror', (error) => errors.push(error.message));
      await second.goto(`${site.base}?instant`);
      await waitForPageReady(second);
      const uploaded = '3 1 0 9\r\n'.repeat(50);
      await upload(first, uploaded);
      await first.waitForFunction(() => window.kestora.cards === 2);
      await waitForKeyRead(first, 0);
      assert.ok(await first.isVisible('#restore'));
      const presses = scriptPresses(SHORT_CARD);
      const signUpEnd = presses.findIndex((press) => press.key === 'Space');
      await playScript(second, presses.slice(0, signUpEnd));
      // Another page of the site holds the data lock: the second tab's card reaches its end save
      // and waits there, and the first tab's restore, asked for then, waits behind it.
      const holder = await context.newPage();
      await holder.goto(`${site.base}LICENSE`);
      await holder.evaluate(() => new Promise((held) => navigator.locks.request(
        'kestora-data-files', () => new Promise((release) => { window.release = release; held(); }))));
      const pending = () => holder.evaluate(async () => (await navigator.locks.query()).pending.length);
      for (let codes = 0; await pending() === 0; ++codes) {
        assert.ok(codes < 400, 'the second card never began its end save');
        await second.keyboard.press('Space');
        await sleep(20);
      }
      await first.click('#restore');
      await holder.waitForFunction(async () => (await navigator.locks.query()).pending.length === 2);
      await holder.evaluate(() => window.release());
      await first.waitForFunction(() => !document.getElementById('status').textContent
        .startsWith('players.kst uploaded'));
      assert.equal(await first.textContent('#status'), 'The previous players.kst was not restored: '
        + 'players.kst has changed since the upload (another tab has saved a card or uploaded a file).');
      assert.ok(await first.isHidden('#restore'));
      assert.equal(await first.evaluate(() => window.kestora.cards), 2, 'the first card plays on');
      await first.reload();
      await waitForPageReady(first);
      assert.equal(gamesPlayed(parsePlayersFile(await readPageFile(first, 'players.kst'))), 458,
        'the upload and the second tab\'s card');

      // Without a restore under way, another tab's save takes the offer back at once.
      await upload(first, uploaded);
      await first.waitForFunction(() => window.kestora.cards === 2);
      assert.ok(await first.isVisible('#restore'));
      await second.reload();
      await waitForPageReady(second);
      await playScript(second, presses);
      await first.waitForSelector('#restore', { state: 'hidden' });
      assert.deepEqual(errors, []);
      await context.close();
    });

  test('a malformed stored players.kst ends the card with the run-time error on the page',
    async () => {
      const { context, page } = await openPage(browser, `${site.base}?instant`);
      await page.evaluate(() => new Promise((done) => {
        FS.writeFile('/kestora/players.kst', '0 0 0 0\r\n0 0 zz 0\r\n');
        FS.syncfs(false, done);
      }));
      await page.reload();
      await waitForKeyRead(page, 0);
      await playScript(page, scriptPresses("'s Space"));
      assert.equal(await page.evaluate(() => window.kestora.exitCode), 106);
      assert.equal(await page.textContent('#status'),
        'Runtime error 106: players.kst line 2: "zz" is not a valid number');
      assert.ok(await page.isVisible('#again'));
      await context.close();
    });
});

describe('sound', () => {
  test('starts on the first key and plays the tones of the headless run', async () => {
    const reference = runHeadless(SHORT_CARD, FRESH_PLAYERS);
    const tones = fs.readFileSync(path.join(reference.dir, 'transcript.jsonl'), 'utf8')
      .split('\n').filter(Boolean).map((line) => JSON.parse(line))
      .filter((call) => call.op === 'StartTone' || call.op === 'StopTone')
      .map((call) => (call.op === 'StartTone' ? call.hz : 0));
    assert.ok(tones.length > 0);
    const { context, page, errors } = await openPage(browser, site.base + FIXED_CLOCK);
    assert.equal(await page.evaluate(() => window.kestora.audioState()), 'none');
    await playScript(page, scriptPresses(SHORT_CARD));
    assert.equal(await page.evaluate(() => window.kestora.audioState()), 'running');
    assert.deepEqual(await page.evaluate(() => window.kestora.tones), tones);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('timing', () => {
  test('a game\'s animation of many short waits takes their total, paced against deadlines',
    async () => {
      const reference = runHeadless(SHORT_CARD, FRESH_PLAYERS);
      const waits = waitsBeforeReads(reference.dir);
      const ordinal = waits.findIndex((w) => w && w.count >= 300);
      assert.ok(ordinal > 1, 'the card has an animation of 300 waits or more');
      const { ms, count } = waits[ordinal];

      // Real waits, the headless clock: the same game as the transcript.
      const { context, page } = await openPage(browser, `${site.base}?clock=12:00:00.00`);
      const presses = scriptPresses(SHORT_CARD);
      const index = await pressUpTo(page, presses, ordinal);
      const start = Date.now();
      await page.keyboard.press(presses[index].key);
      await waitForKeyRead(page, ordinal - 1);
      const took = Date.now() - start;
      // Sleeping each wait after drawing, unpaced, adds drawing and timer slack to every one of
      // the waits (about a fifth more here); pacing keeps the total within a few frames.
      assert.ok(took >= ms, `${count} waits of ${ms} ms in all took ${took} ms`);
      assert.ok(took <= ms * 1.1 + 150, `${count} waits of ${ms} ms in all took ${took} ms`);
      console.log(`# pacing: ${count} waits of ${ms} ms in all took ${took} ms`);
      await context.close();
    });
});

describe('touch and the page controls', () => {
  for (const [held, device] of [['upright', PHONE], ['sideways', PHONE_SIDEWAYS]]) {
    test(`a whole card is played on a phone held ${held} with the key bar alone, the headless pixels at every read`,
      async () => {
        const reference = runHeadless(CARD_WITH_A_BET, FRESH_PLAYERS);
        assert.equal(reference.code, 0, reference.stderr);
        const { context, page, errors } = await openPage(browser, site.base + FIXED_CLOCK, null, device);
        assert.ok(await page.isVisible('#keybar'), 'the bar is shown on a touch screen');
        const [picture, bar] = await Promise.all(['#game', '#keybar']
          .map((selector) => page.locator(selector).boundingBox()));
        if (held === 'sideways') {
          assert.ok(bar.x >= picture.x + picture.width, 'the bar is beside the picture');
        } else {
          assert.ok(bar.y >= picture.y + picture.height, 'the bar is under the picture');
        }
        await assertHeadlessPixelsAtEveryRead(page, reference, keyBarPresses(CARD_WITH_A_BET));
        assert.equal(await page.evaluate(() => window.kestora.exitCode), 0);
        assert.equal(await readPageFile(page, 'players.kst'),
          fs.readFileSync(path.join(reference.dir, 'players.kst'), 'utf8'));
        assert.deepEqual(errors, []);
        await context.close();
      });
  }

  test('each key of the bar gives its key\'s codes; the bar is shown on touch screens, and hiding it is remembered',
    async () => {
      const { context, page } = await openPage(browser, `${site.base}?instant`, null, PHONE);
      // The name entry reads every key up to Enter, so each tap below reaches the game.
      await playScript(page, keyBarPresses("'s Enter"));
      const keys = await page.$$eval('#keybar [data-key]', (all) => all.map((b) => b.dataset.key));
      assert.deepEqual(keys.toSorted(), ['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F9', 'F10', 'Tab',
        'Escape', 'ArrowLeft', 'ArrowUp', 'ArrowDown', 'ArrowRight', ' ', 'y', 'n', 'Backspace',
        'Enter'].toSorted());
      const codesOf = new Map(KEY_CASES.map(([key, codes]) => [key === 'Space' ? ' ' : key, codes]));
      const before = await page.evaluate(() => window.kestora.delivered.length);
      const tapped = keys.filter((key) => key !== 'Enter');
      for (const key of tapped) await page.tap(`#keybar [data-key="${key}"]`);
      await page.tap('#keybar [data-key="Enter"]');
      const expected = [...tapped.flatMap((key) => codesOf.get(key)), 13];
      await waitForKeyRead(page, before + expected.length);
      assert.deepEqual((await page.evaluate(() => window.kestora.delivered)).slice(before), expected);

      const shownHeight = (await page.locator('#view').boundingBox()).height;
      await page.tap('#keybar-switch');
      assert.ok(await page.isHidden('#keybar'));
      await page.reload();
      await waitForKeyRead(page, 0);
      assert.ok(await page.isHidden('#keybar'), 'hidden after a reload');
      assert.ok((await page.locator('#view').boundingBox()).height >= shownHeight,
        'the canvas takes the room of the hidden bar');
      await context.close();

      const desktop = await openPage(browser, `${site.base}?instant`);
      assert.ok(await desktop.page.isHidden('#keybar'), 'no bar with a mouse and a keyboard');
      await desktop.context.close();
    });

  // Everything the page shows, in view without scrolling, at the end of a card with a warning
  // under its report (the status line's longest text); the picture at 4:3, as large as the
  // room the panel leaves.
  const LAYOUTS = [
    ['a laptop', { viewport: { width: 1366, height: 768 } }],
    ['a laptop', { viewport: { width: 1280, height: 800 } }],
    ['a desktop', { viewport: { width: 1920, height: 1080 } }],
    ['a phone upright', PHONE],
    ['a phone sideways', PHONE_SIDEWAYS],
    ['a small phone', { ...PHONE, viewport: { width: 320, height: 568 } }],
    ['a tablet', { ...PHONE, viewport: { width: 1024, height: 768 } }],
  ];
  for (const [device, options] of LAYOUTS) {
    const { width, height } = options.viewport;
    test(`on ${device} at ${width} x ${height}, the picture, the status, "Play again" and every control are in view`,
      async () => {
        const { context, page, errors } = await openPage(browser, `${site.base}?instant`, null, options);
        await playScript(page, scriptPresses(SHORT_CARD));
        await page.evaluate(() => Module.kestoraShowWarning(
          'Could not save players.kst: No space left on device; the card is saved at the next start.'));
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
        const boxes = await page.evaluate(() => Object.fromEntries(
          ['game', 'keybar', 'controls', 'status', 'again'].map((id) => {
            const element = document.getElementById(id);
            return [id, element.checkVisibility() ? element.getBoundingClientRect().toJSON() : null];
          }).concat([...document.querySelectorAll('#panel button, #panel a, #panel label')]
            .filter((element) => element.checkVisibility())
            .map((element, i) => [`control ${i} (${element.textContent.trim()})`,
              element.getBoundingClientRect().toJSON()]))));
        assert.ok(boxes.again && boxes.status.height > 0, 'the end of the card is shown');
        assert.equal(boxes.keybar !== null, options.hasTouch === true, 'the key bar on touch screens');
        for (const [name, box] of Object.entries(boxes)) {
          if (box === null) continue;
          assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width + 0.5 && box.bottom <= height + 0.5,
            `${name} at ${box.left},${box.top} to ${box.right},${box.bottom}`);
        }
        const scroll = await page.evaluate(() => [document.documentElement.scrollWidth,
          document.documentElement.scrollHeight]);
        assert.deepEqual(scroll, [width, height], 'nothing to scroll to');
        const picture = boxes.game;
        assert.ok(Math.abs((picture.width * 3) / 4 - picture.height) < 1,
          `the picture is ${picture.width} x ${picture.height}`);
        // As large as it can be: it takes the width or the height, or the panel takes the rest.
        const panel = await page.locator('#panel').boundingBox();
        const beside = panel.x >= picture.right;
        const used = beside
          ? Math.max(picture.height, panel.height) >= height - 24
          : picture.width >= width - 17 || picture.height + panel.height >= height - 30;
        assert.ok(used, `the picture of ${picture.width} x ${picture.height} could be larger`
          + ` (the panel is ${panel.width} x ${panel.height}${beside ? ', beside it' : ''})`);
        assert.deepEqual(errors, []);
        await context.close();
      });
  }

  test('fullscreen is asked for and left by its button', async () => {
    const { context, page } = await openPage(browser, `${site.base}?instant`, null, PHONE);
    await page.tap('#fullscreen');
    await page.waitForSelector('#fullscreen[aria-pressed="true"]');
    assert.ok(await page.evaluate(() => document.fullscreenElement === document.documentElement));
    await page.tap('#fullscreen');
    await page.waitForSelector('#fullscreen[aria-pressed="false"]');
    assert.ok(await page.evaluate(() => document.fullscreenElement === null));
    await context.close();
  });

  test('the picture on view is the frame, sharp: inside each frame pixel, its very colour',
    async () => {
      const { context, page } = await openPage(browser, `${site.base}?instant`, null,
        { viewport: { width: 1300, height: 1000 }, deviceScaleFactor: 2 });
      await playScript(page, scriptPresses("'s Down Enter 'Ann Enter 'Bob Enter"));
      // In two steps, as every frame after the first, and in the first frame's one.
      for (const twoSteps of [true, false]) {
        const { checked, differing, first } = await page.evaluate((steps) => {
          drawView(steps);
          const frame = document.getElementById('screen');
          const view = document.getElementById('view');
          const have = view.getContext('2d').getImageData(0, 0, view.width, view.height).data;
          const want = frame.getContext('2d').getImageData(0, 0, frame.width, frame.height).data;
          const sx = frame.width / view.width;
          const sy = frame.height / view.height;
          // A device pixel is checked when it lies inside one frame pixel with a margin of half a
          // device pixel, room for the smoothing of the second step; no more.
          const inside = (at, scale) => Math.floor((at - 0.5) * scale)
            === Math.floor((at + 1.5) * scale);
          let count = 0;
          let bad = 0;
          let where = null;
          for (let y = 0; y < view.height; ++y) {
            if (!inside(y, sy)) continue;
            for (let x = 0; x < view.width; ++x) {
              if (!inside(x, sx)) continue;
              const v = 4 * (y * view.width + x);
              const f = 4 * (Math.floor(y * sy) * frame.width + Math.floor(x * sx));
              ++count;
              if ([0, 1, 2].some((c) => Math.abs(have[v + c] - want[f + c]) > 4)) {
                if (where === null) where = [x, y];
                ++bad;
              }
            }
          }
          return { checked: count, differing: bad, first: where };
        }, twoSteps);
        assert.ok(checked > 100000, `${checked} device pixels checked`);
        assert.equal(differing, 0,
          `${twoSteps ? 'two steps' : 'one step'}: ${differing} of ${checked} differ, first at ${first}`);
      }
      await context.close();
    });

  test('the first frame, drawn sharp in one step, is drawn in the view\'s two steps once painted',
    async () => {
      // At this size the view is no whole multiple of the frame, so the two drawings differ.
      const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
      // controls.js fits the view again as it loads: held back, it cannot stand in for the redraw.
      let release;
      const held = new Promise((resolve) => { release = resolve; });
      await context.route('**/controls.js', async (route) => {
        await held;
        await route.continue();
      });
      const page = await context.newPage();
      await page.goto(site.base);
      await page.waitForFunction(() => window.kestora && window.kestora.firstFrameMs !== null);
      const { oneStepDiffers, twoSteps } = await page.evaluate(() => {
        const view = document.getElementById('view');
        const pixels = () => view.getContext('2d').getImageData(0, 0, view.width, view.height).data;
        const same = (a, b) => a.every((value, i) => value === b[i]);
        const shown = pixels();
        drawView(false);
        const oneStep = pixels();
        drawView();
        return { oneStepDiffers: !same(oneStep, shown), twoSteps: same(pixels(), shown) };
      });
      release();
      assert.ok(oneStepDiffers, 'at this size one step draws another picture');
      assert.ok(twoSteps, 'the painted title is drawn in two steps');
      await context.close();
    });

  test('hurry, held through a game\'s animation, takes about an eighth of its waits, same pixels',
    async () => {
      const { reference, ordinal, ms } = animationOfShortCard(3000);
      const { context, page } = await openPage(browser, `${site.base}?clock=12:00:00.00`);
      const presses = scriptPresses(SHORT_CARD);
      const next = await pressUpTo(page, presses, ordinal);
      await page.hover('#hurry');
      await page.mouse.down();
      const start = Date.now();
      await page.keyboard.press(presses[next].key);
      await waitForKeyRead(page, ordinal - 1);
      const took = Date.now() - start;
      await page.mouse.up();
      assert.ok(took >= ms / 8 && took <= (ms * 15) / 80 + 300,
        `waits of ${ms} ms took ${took} ms hurried, not about ${ms / 8}`);
      assert.equal(await page.evaluate(() => Module.kestoraPace()), 1, 'normal pace once let go');
      const result = await compareCanvasWithPng(page, path.join(reference.shots, shotName(ordinal)));
      assert.equal(result.differing, 0, `${result.differing} pixels differ, first at ${result.first}`);
      console.log(`# hurry: waits of ${ms} ms took ${took} ms`);
      await context.close();
    });

  const setHidden = (page, hidden) => page.evaluate((on) => {
    Object.defineProperty(document, 'hidden', { value: on, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const ways = [
    ['the pause button', (page) => page.click('#pause'), (page) => page.click('#pause')],
    ['Alt+P', (page) => page.keyboard.press('Alt+p'), (page) => page.keyboard.press('Alt+p')],
    ['hiding the page', (page) => setHidden(page, true), (page) => setHidden(page, false)],
  ];
  for (const [way, stop, resume] of ways) {
    test(`${way} freezes a game's animation (no frame drawn) and drops keys until resumed, `
         + 'the speech answering meanwhile', async () => {
      const { reference, ordinal } = animationOfShortCard(2000);
      const { context, page } = await openPage(browser, `${site.base}?clock=12:00:00.00`);
      const presses = scriptPresses(SHORT_CARD);
      const next = await pressUpTo(page, presses, ordinal);
      await page.keyboard.press(presses[next].key);
      await sleep(300);
      await stop(page);
      await sleep(100);
      const frames = await page.evaluate(() => window.kestora.frames);
      assert.equal(await page.title(), 'Kes-Tora - Paused');
      await page.keyboard.press('Space');
      await sleep(1000);
      assert.equal(await page.evaluate(() => window.kestora.frames), frames, 'no frame while paused');
      // The speech answers in the animation's wait, paused as it is, and the game goes no further.
      await page.keyboard.press('Alt+b');
      await page.waitForFunction(() => window.kestora.said.at(-1)?.startsWith('Game 1 scoreboard'),
        null, { timeout: 30000 }).catch(() => assert.fail('Alt+B was not answered while stopped'));
      assert.equal(await page.evaluate(() => window.kestora.frames), frames, 'a frame for Alt+B');
      await resume(page);
      assert.equal(await page.title(), 'Kes-Tora');
      // The rest of the animation, hurried.
      await page.hover('#hurry');
      await page.mouse.down();
      await waitForKeyRead(page, ordinal - 1);
      await page.mouse.up();
      assert.equal(await page.evaluate(() => window.kestora.delivered.length), ordinal - 1,
        'the key pressed while paused was dropped');
      const result = await compareCanvasWithPng(page, path.join(reference.shots, shotName(ordinal)));
      assert.equal(result.differing, 0, `${result.differing} pixels differ, first at ${result.first}`);
      await context.close();
    });
  }

  test('mute, volume and the key bar are remembered beside speak; a malformed value gets its default',
    async () => {
      const { context, page } = await openPage(browser, `${site.base}?instant`);
      const level = () => page.evaluate(() => window.kestora.toneLevel());
      await page.evaluate(() => Module.kestoraStartTone(440));
      assert.equal(await level(), 0.08, 'full volume at first');
      await page.uncheck('#speak');
      await page.$eval('#volume', (slider) => {
        slider.value = '4';
        slider.dispatchEvent(new Event('input'));
      });
      assert.ok(Math.abs(await level() - 0.032) < 1e-9, 'four tenths of full volume');
      await page.click('#pause');
      assert.equal(await level(), 0, 'silent while paused');
      await page.click('#pause');
      await page.hover('#hurry');
      await page.mouse.down();
      assert.equal(await level(), 0, 'silent while hurried');
      await page.mouse.up();
      await page.click('#mute');
      assert.equal(await level(), 0, 'muted');
      await page.click('#keybar-switch');

      await page.reload();
      await waitForKeyRead(page, 0);
      assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage['kestora.settings'])),
        { speak: false, volume: 4, muted: true, keyBar: true });
      assert.equal(await page.getAttribute('#mute', 'aria-pressed'), 'true');
      assert.equal(await page.inputValue('#volume'), '4');
      assert.ok(await page.isVisible('#keybar'));
      assert.equal(await page.isChecked('#speak'), false);

      for (const stored of ['{"muted":"yes","volume":11,"keyBar":1,"speak":false}', '{"volume":',
        '[3]']) {
        await page.evaluate((text) => { localStorage['kestora.settings'] = text; }, stored);
        await page.reload();
        await waitForKeyRead(page, 0);
        assert.equal(await page.getAttribute('#mute', 'aria-pressed'), 'false', stored);
        assert.equal(await page.inputValue('#volume'), '10', stored);
        assert.ok(await page.isHidden('#keybar'), stored);
        assert.equal(await page.isChecked('#speak'), !stored.includes('speak'), stored);
      }
      await context.close();
    });
});
