// The help over the picture, loaded by page.js once the first frame is painted: the page's keys,
// those of the screen on view, as the game lists them, and how to play at a table; shown by Alt+H
// or the "?" button and closed by any key (which neither the game nor the page then takes) or a
// click.
'use strict';

const PAGE_KEY_HELP = [
  ['Pause or Alt+P', 'pause, and go on'],
  ['Alt+M', 'sound off or on'],
  ['Alt+Minus / Alt+Plus', 'volume'],
  ['Alt+A', 'next display mode: 4:3, square pixels, whole rows'],
  ['Hurry (hold)', 'every wait 8 times faster, silent'],
  ['Alt+S', 'speech on or off'],
  ['Alt+R', 'say the screen again'],
  ['Alt+1 to Alt+8', 'say that post\'s player, odds and record'],
  ['Alt+Q / Alt+E', 'quinela / perfecta odds of the last two posts said'],
  ['Alt+B', 'say the rally\'s scoreboard'],
  ['Alt+Comma / Alt+Period, Alt+L', 'back / forth through what was said, and again'],
  ['Alt+V', 'brief or full speech'],
  ['Alt+N', 'new card (just after a resume)'],
  ['Alt+H or ?', 'these keys'],
  ['Shift+Tab', 'leave the game for the page\'s controls; Tab or a click on the picture comes back'],
];

// How a card is played at a table (docs/tables.md), for the help's last section.
const TABLE_HELP = [
  ['Host a table', 'the next card is played at a table: send the seat link (or show its QR code) '
    + 'to each bettor joining from a device of their own, the watch link to anyone watching'],
  ['Seat for bettor N', 'type your bettor\'s name and bets on your own device when it is that '
    + 'bettor\'s turn; everything else is typed at the host'],
  ['At the host', 'the bettor count, every "any key", the continue question and the bettors no '
    + 'device sits for'],
  ['Watching', 'the card as every device shows it; no key is taken'],
];

const helpBox = document.createElement('div');
helpBox.id = 'help';
helpBox.hidden = true;
helpBox.setAttribute('role', 'dialog');
helpBox.setAttribute('aria-label', 'Keys');
gameBox.append(helpBox);

function helpSection(title, keys) {
  const heading = document.createElement('h2');
  heading.textContent = title;
  const list = document.createElement('dl');
  for (const [key, does] of keys) {
    const term = document.createElement('dt');
    term.textContent = key;
    const description = document.createElement('dd');
    description.textContent = does;
    list.append(term, description);
  }
  return [heading, list];
}

function fillHelp() {
  const [screenHeading, ...screenLines] = screenKeys.split('\n');
  const closing = document.createElement('p');
  closing.textContent = 'Any key closes this.';
  helpBox.replaceChildren(...helpSection('Page keys (the game never sees them)', PAGE_KEY_HELP),
    ...(screenHeading ? helpSection(screenHeading, screenLines.map((line) => line.split('\t'))) : []),
    ...helpSection('At a table', TABLE_HELP), closing);
}

function showHelp(shown) {
  if (shown) fillHelp();
  helpBox.hidden = !shown;
  keyCatcher = shown ? () => showHelp(false) : null;
  if (shown) speak(helpBox.innerText, false);
}

helpBox.addEventListener('click', () => showHelp(false));
document.getElementById('help-button').addEventListener('click', () => showHelp(helpBox.hidden));
PAGE_KEYS['Alt+h'] = () => showHelp(true);
