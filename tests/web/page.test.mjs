// The page around the game in headless Chromium: which keys reach the game (only while it has
// the focus), the notices over the picture and the words said with them, the help, and the live
// regions' words for a screen reader.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  compareCanvasWithPng, launchBrowser, openPage, playScript, removeHeadlessRuns, runHeadless,
  scriptPresses, serveSite, shotName, sourceDir, waitForKeyRead,
} from './harness.mjs';
import fs from 'node:fs';

const FRESH_PLAYERS = fs.readFileSync(path.join(sourceDir, 'data/players.kst'), 'utf8');
const FIXED_CLOCK = '?clock=12:00:00.00&key-ms=250&instant';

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

const delivered = (page) => page.evaluate(() => window.kestora.delivered.length);
const focused = (page) => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
// The words of the live regions, without the no-break space that marks a repeat.
const said = (page, region = 'speech') => page.evaluate(
  (id) => document.getElementById(id).textContent.replace(/\u00A0$/, ''), region);

describe('the focus', () => {
  test('the game has the keys at the start and after a click on the picture; otherwise Tab, Space and Enter work the page',
    async () => {
      const { context, page, errors } = await openPage(browser, `${site.base}?instant`);
      assert.equal(await focused(page), 'game');
      // The name entry takes every key up to Enter.
      await playScript(page, scriptPresses("'s Enter"));
      let keys = await delivered(page);
      await page.keyboard.press('Tab');
      await waitForKeyRead(page, keys + 1);
      assert.equal(await focused(page), 'game', 'Tab is the game\'s while it has the focus');

      // Shift+Tab leaves the game; then Tab moves through the controls and Space presses one.
      await page.keyboard.press('Shift+Tab');
      keys = await delivered(page);
      assert.notEqual(await focused(page), 'game');
      for (let i = 0; i < 20 && await focused(page) !== 'pause'; ++i) await page.keyboard.press('Tab');
      assert.equal(await focused(page), 'pause', 'Tab reaches the page\'s controls');
      await page.keyboard.press('Space');
      assert.equal(await page.getAttribute('#pause', 'aria-pressed'), 'true', 'Space pressed Pause');
      await page.keyboard.press('Enter');
      assert.equal(await page.getAttribute('#pause', 'aria-pressed'), 'false', 'Enter pressed it again');
      for (const key of ['a', 'F1', 'y', 'ArrowDown']) await page.keyboard.press(key);
      assert.equal(await delivered(page), keys, 'no key reached the game');

      // Shift+Tab from the first control comes back to the picture, and so does a click on it.
      for (let i = 0; i < 5 && await focused(page) !== 'game'; ++i) await page.keyboard.press('Shift+Tab');
      assert.equal(await focused(page), 'game', 'the picture is in the controls\' order');
      await page.keyboard.press('Shift+Tab');
      await page.click('#game');
      assert.equal(await focused(page), 'game');
      await page.keyboard.press('b');
      await waitForKeyRead(page, keys + 1);
      assert.equal(await delivered(page), keys + 1);

      // A button pressed with the mouse leaves the keys with the game.
      await page.click('#mute');
      assert.equal(await focused(page), 'game');
      // Where nothing has the focus, a game key says how to give it to the game.
      await page.evaluate(() => document.activeElement.blur());
      await page.keyboard.press('c');
      assert.equal(await page.textContent('#notice.shown'), 'Click the picture to play');
      assert.equal(await delivered(page), keys + 1);
      assert.deepEqual(errors, []);
      await context.close();
    });
});

describe('notices over the picture', () => {
  test('the page keys\' effects show over the picture, fade and are said; the game\'s frame never has them',
    async () => {
      const reference = runHeadless("'s", FRESH_PLAYERS);
      const { context, page, errors } = await openPage(browser, site.base + FIXED_CLOCK);
      const notice = () => page.textContent('#notice.shown');
      const cases = [
        ['Alt+m', 'Sound off'],
        ['Alt+m', 'Sound on'],
        ['Alt+Minus', 'Volume 9 of 10'],
        ['Alt+Equal', 'Volume 10 of 10'],
        ['Pause', 'Paused \u2014 Pause or Alt+P goes on'],
        ['Pause', 'Going on'],
        ['Alt+p', 'Paused \u2014 Pause or Alt+P goes on'],
        ['Alt+p', 'Going on'],
        ['Alt+s', 'Speech off'],
        ['Alt+s', 'Speech on'],
      ];
      for (const [key, text] of cases) {
        await page.keyboard.press(key);
        assert.equal(await notice(), text, key);
        if (text !== 'Speech on') assert.equal(await said(page), text, `${key} is said`);
        const frame = await compareCanvasWithPng(page, path.join(reference.shots, shotName(1)));
        assert.equal(frame.differing, 0, `${key}: the frame is the game's alone`);
      }
      assert.equal(await said(page), await page.evaluate(() => window.kestora.said.at(-1)),
        'the screen is said again once speech is on');
      await page.waitForSelector('#notice:not(.shown)', { timeout: 10000 });
      assert.deepEqual(await page.evaluate(() => window.kestora.delivered), [], 'the game had none');

      // Paused stays up while the game is paused; hurry while the button is held.
      await page.keyboard.press('Pause');
      await page.waitForTimeout(3000);
      assert.equal(await notice(), 'Paused \u2014 Pause or Alt+P goes on');
      await page.keyboard.press('Pause');
      await page.hover('#hurry');
      await page.mouse.down();
      assert.equal(await notice(), 'Hurrying: 8 times faster, silent');
      await page.mouse.up();
      assert.equal(await page.locator('#notice.shown').count(), 0);
      assert.deepEqual(errors, []);
      await context.close();
    });
});

describe('the help', () => {
  test('Alt+H and "?" show the keys over the picture; any key closes it and the game never sees that key',
    async () => {
      const { context, page, errors } = await openPage(browser, `${site.base}?instant`);
      for (const open of [() => page.keyboard.press('Alt+h'), () => page.click('#help-button')]) {
        await open();
        assert.ok(await page.isVisible('#help'));
        const text = await page.textContent('#help');
        for (const key of ['Alt+M', 'Pause or Alt+P', 'Alt+R', 'Shift+Tab', 'Keys of the title',
          'skip the instructions offer']) {
          assert.ok(text.includes(key), `the help names ${key}`);
        }
        const box = await page.locator('#help').boundingBox();
        const picture = await page.locator('#game').boundingBox();
        assert.deepEqual(box, picture, 'over the picture');
        await page.keyboard.press('s');
        assert.ok(await page.isHidden('#help'));
        assert.deepEqual(await page.evaluate(() => window.kestora.delivered), [], 'the key was the help\'s');
      }
      await page.keyboard.press('s');
      await waitForKeyRead(page, 1);
      assert.deepEqual(await page.evaluate(() => window.kestora.delivered), [115], 'then keys play again');
      // On the betting board, the board's keys.
      await playScript(page, scriptPresses("Down Enter 'Ann Enter 'Bob Enter"));
      await page.keyboard.press('Alt+h');
      const board = await page.textContent('#help');
      for (const key of ['Keys of the betting board', 'F1 - F6', 'F9 / F10', 'Esc']) {
        assert.ok(board.includes(key), `the board's help names ${key}`);
      }
      assert.ok(!board.includes('Keys of the title'));
      assert.deepEqual(errors, []);
      await context.close();
    });
});

describe('the live regions', () => {
  test('the same words said twice are a change a screen reader hears; news the player did not ask for is polite',
    async () => {
      const { context, page } = await openPage(browser, `${site.base}?instant`);
      assert.equal(await page.getAttribute('#speech', 'aria-live'), 'assertive');
      assert.equal(await page.getAttribute('#speech-polite', 'aria-live'), 'polite');
      const texts = [];
      for (let i = 0; i < 3; ++i) {
        await page.evaluate(() => Module.kestoraSay('Blank'));
        texts.push(await page.textContent('#speech'));
      }
      assert.deepEqual(texts.map((text) => text.replace(/\u00A0$/, '')), ['Blank', 'Blank', 'Blank']);
      assert.notEqual(texts[0], texts[1]);
      assert.notEqual(texts[1], texts[2]);
      await page.evaluate(() => Module.kestoraSay('A bettor has joined', true));
      assert.equal(await said(page, 'speech-polite'), 'A bettor has joined');
      assert.equal(await said(page), 'Blank', 'the polite words leave the assertive region');
      // "Say again" says the screen on view, and again.
      const agains = [];
      for (let i = 0; i < 2; ++i) {
        await page.click('#say-again');
        agains.push(await page.textContent('#speech'));
      }
      assert.match(agains[0], /^Kes-Tora/);
      assert.notEqual(agains[1], agains[0]);
      assert.equal(agains[1].replace(/\u00A0$/, ''), agains[0]);
      await context.close();
    });

  test('the speech\'s questions are answered from the page\'s keys; its level is remembered and given to every card',
    async () => {
      const { context, page, errors } = await openPage(browser, `${site.base}?instant`);
      await playScript(page, scriptPresses("'s Down Enter 'Ann Enter 'Bob Enter"));
      const asked = [
        ['Alt+1', /^Post 1, \w+: win \d+ to \d+/],
        ['Alt+2', /^Post 2, \w+: win/],
        ['Alt+q', /^Quinela 1 and 2 at \d+ to 1\.$/],
        ['Alt+e', /^Perfecta 1 then 2 at \d+ to 1\.$/],
        ['Alt+v', /^Full speech\.$/],
      ];
      for (const [key, words] of asked) {
        const before = await page.textContent('#speech');
        await page.keyboard.press(key);
        await page.waitForFunction((text) => document.getElementById('speech').textContent !== text, before);
        assert.match(await said(page), words, key);
      }
      await page.reload();
      await waitForKeyRead(page, 0);
      await page.waitForFunction(() => window.kestora.controlsReady());
      await page.waitForFunction(() => window.kestora.said.includes('Full speech.'));
      assert.deepEqual(await page.evaluate(() => window.kestora.delivered), [],
        'the level reached the speech, not the game');
      assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage['kestora.settings']).speechLevel),
        'full');
      assert.deepEqual(errors, []);
      await context.close();
    });

  test('the key bar\'s buttons are named by what they do, each with its key', async () => {
    const { context, page } = await openPage(browser, `${site.base}?instant`, null,
      { hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 } });
    const names = await page.$$eval('#keybar [data-key]', (all) => Object.fromEntries(
      all.map((button) => [button.dataset.key, button.textContent.replace(/\s+/g, ' ').trim()])));
    const expected = {
      F1: 'Win F1', F2: 'Place F2', F3: 'Show F3', F4: 'Quinela F4', F5: 'Perfecta F5',
      F6: 'Trifecta F6', F9: 'Quinela odds F9', F10: 'Perfecta odds F10', Tab: 'Odds / records Tab',
      Escape: 'Done Esc', y: 'Yes Y', n: 'No N', ' ': 'Go on Space', Enter: 'OK Enter',
    };
    for (const [key, name] of Object.entries(expected)) assert.equal(names[key], name, key);
    await context.close();
  });
});

describe('display modes', () => {
  test('Alt+A steps through 4:3, square pixels and whole rows, says which, and is remembered', async () => {
    const { context, page, errors } = await openPage(browser, `${site.base}?instant`, null,
      { viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1 });
    const picture = () => page.evaluate(() => {
      const view = document.getElementById('view');
      const box = view.getBoundingClientRect();
      return { width: view.width, height: view.height, right: box.right, bottom: box.bottom };
    });
    const modes = [
      ['Display: square pixels 1:1', ({ width, height }) => width % 640 === 0 && width / 640 === height / 350],
      ['Display: whole-row scaling', ({ width, height }) => height % 350 === 0 && Math.abs(width - (height * 4) / 3) < 1],
      ['Display: 4:3 picture', ({ width, height }) => Math.abs(width - (height * 4) / 3) < 1 && height > 700],
    ];
    for (const [words, shaped] of modes) {
      await page.keyboard.press('Alt+a');
      assert.equal(await page.textContent('#notice.shown'), words);
      const shown = await picture();
      assert.ok(shaped(shown), `${words}: the picture is ${shown.width} x ${shown.height}`);
      assert.ok(shown.right <= 1366 && shown.bottom <= 768, `${words}: in view`);
    }
    await page.keyboard.press('Alt+a');
    await page.reload();
    await waitForKeyRead(page, 0);
    await page.waitForFunction(() => window.kestora.controlsReady());
    const shown = await picture();
    assert.ok(modes[0][1](shown), `square pixels after a reload: ${shown.width} x ${shown.height}`);
    assert.deepEqual(await page.evaluate(() => window.kestora.delivered), [], 'the game had no key');
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe('the notices\' words', () => {
  // The C++ string literals of a source file, decoded (\xHH escapes as UTF-8 bytes).
  function stringLiterals(file) {
    const source = fs.readFileSync(path.join(sourceDir, file), 'utf8');
    return [...source.matchAll(/"((?:[^"\\]|\\.)*)"/g)].map(([, body]) => Buffer.from(
      body.replace(/\\x([0-9A-Fa-f]{2})|\\(.)/g, (_, hex, c) => (hex ? `%${hex}` : encodeURIComponent(c))),
      'utf8').toString()).map((text) => decodeURIComponent(text));
  }

  test('are the window\'s, as src/platform/notice_words.cpp words them', async () => {
    const literals = stringLiterals('src/platform/notice_words.cpp');
    const { context, page } = await openPage(browser, `${site.base}?instant`);
    const words = await page.evaluate(() => NOTICE_WORDS);
    assert.ok(Object.keys(words).length >= 10);
    for (const [kind, text] of Object.entries(words)) {
      for (const part of text.split('{}').filter(Boolean)) {
        assert.ok(literals.some((literal) => literal.includes(part)),
          `${kind}: "${part}" is not among the window's notice words`);
      }
    }
    await context.close();
  });
});
