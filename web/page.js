// The page half of the browser backend (src/platform/web/): presents frames on the canvas and
// fits it to the page, turns keydown events into DOS key codes while the game has the focus,
// plays tones, shows how a card ended and notices over the picture, and puts the words of every
// screen in live regions for screen readers. The game calls the Module.kestora* functions below.
// The rest comes once the first frame is painted: controls.js, files.js (the data files),
// help.js and table.js (the page at a table).
'use strict';

// The page's part at a table, from its address's fragment: #host hosts a new table (#host=<id>
// goes back to that one), #t=<id> takes a seat at a table, #w=<id> watches it. Another fragment
// typed into the address bar starts the page afresh in its part.
const TABLE_ALONE = 0;
const TABLE_HOST = 1;
const TABLE_SEAT = 2;
const TABLE_WATCHER = 3;

function tableRole() {
  const m = /^#(host|t|w)(?:=([0-9a-f]{32}))?$/.exec(location.hash);
  if (!m || (m[1] !== 'host' && !m[2])) return { as: TABLE_ALONE, id: '' };
  return { as: { host: TABLE_HOST, t: TABLE_SEAT, w: TABLE_WATCHER }[m[1]], id: m[2] || '' };
}

// The page's program: the page's own, kestora, which plays alone, or, for a page opened at a
// table, kestora-table, the same with the table's part, which a visit alone does not download.
// The page's own hands a card that is to start at a table to the table's (kestoraLoadTableProgram).
const PROGRAM = tableRole().as === TABLE_ALONE ? 'kestora' : 'kestora-table';

// The game's WebAssembly is downloaded and compiled while the rest of the page loads and runs;
// the program's runtime, added at the end of this script, instantiates the compiled module. A
// server that does not send it as application/wasm gets it compiled from its bytes.
function compileGame() {
  const download = () => fetch(`${PROGRAM}.wasm`, { credentials: 'same-origin' });
  return WebAssembly.compileStreaming(download())
    .catch(() => download().then((response) => response.arrayBuffer()).then(WebAssembly.compile));
}
const gameModule = compileGame();

// Keys that give 0 and then their scan code, as on a PC keyboard.
const EXTENDED_KEYS = {
  F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
  F11: 133, F12: 134, Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77,
  End: 79, ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
};
const CONTROL_KEYS = { Enter: 13, Backspace: 8, Tab: 9, Escape: 27 };

// The DOS key codes of a key by its KeyboardEvent.key name, or null for a key the game has no
// code for.
function keyCodes(key) {
  if (key in EXTENDED_KEYS) return [0, EXTENDED_KEYS[key]];
  if (key in CONTROL_KEYS) return [CONTROL_KEYS[key]];
  if (key.length === 1 && key >= ' ' && key <= '~') return [key.charCodeAt(0)];
  return null;
}

// The DOS key codes of a keydown event. Keys with Ctrl, Alt or Meta are left to the browser
// (reload, close tab, ...); AltGr, which some systems report as Ctrl + Alt, types the characters
// of the layout.
function dosCodes(event) {
  const altGraph = event.getModifierState('AltGraph');
  if (!altGraph && (event.ctrlKey || event.altKey || event.metaKey)) return null;
  return keyCodes(event.key);
}

// "HH:MM:SS.hh" as milliseconds since midnight, or -1 when it is no such time.
function clockMs(text) {
  const m = /^(\d\d):(\d\d):(\d\d)\.(\d\d)$/.exec(text || '');
  if (!m || +m[1] > 23 || +m[2] > 59 || +m[3] > 59) return -1;
  return ((+m[1] * 60 + +m[2]) * 60 + +m[3]) * 1000 + +m[4] * 10;
}

const query = new URLSearchParams(location.search);

window.addEventListener('hashchange', () => location.reload());
const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');
const view = document.getElementById('view');
const viewContext = view.getContext('2d');
const upscaled = document.createElement('canvas');
const upscaledContext = upscaled.getContext('2d');
const statusLine = document.getElementById('status');
const playAgainButton = document.getElementById('again');
const speechRegion = document.getElementById('speech');
const speakSwitch = document.getElementById('speak');
// The picture, which takes the game's keys while it has the focus, as it has at the start.
const gameBox = document.getElementById('game');
gameBox.focus({ preventScroll: true });

// How long the page says that a card was resumed.
const RESUMED_NOTE_MS = 6000;

const keyQueue = [];
const speechAsks = [];     // the speech's questions not yet answered (askSpeech)
let keyWaiter = null;      // resolves the game's pending key read
let cardRunning = false;
let abandonCard = false;   // the running card is to end at its next key read or wait
let endText = '';          // the report of the card's end, if it gave one
let warnings = [];         // problems that did not stop the card (a failed save)
let storageNote = '';      // why the files last only this visit, if they do
let playAgain = null;      // resolves when "Play again" is pressed
let filesReady = false;    // the data folder is mounted (soon after the first frame)
let newCardOffered = false;  // a card was just resumed: Alt+N, before the next key, starts anew
let lastFrame = new Uint8Array(0);
let followingTable = false;  // this card is a seat's or a watcher's: its keys come from the table
let watching = false;        // this card is a watcher's
let tableKeyAwaited = false;  // the card waits for its key from the table
let firstFrameShown = false;
let audio = null;

function showStatus(text, isError) {
  statusLine.textContent = text;
  statusLine.className = isError ? 'error' : '';
}

// The browser tests' logs keep their last entries only.
const LOG_KEPT = 4096;

function keepInLog(log, entry) {
  log.push(entry);
  if (log.length > LOG_KEPT) log.splice(0, log.length - LOG_KEPT);
}

function deliverKey(code) {
  endNewCardOffer();
  if (!followingTable) keepInLog(window.kestora.delivered, code);
  return code;
}

// The pace of the game's waits: hurried while the player holds the hurry button, stopped while
// the player has paused or the page is hidden. Keys pressed while paused are dropped.
const HURRY_RATE = 8;
const pace = { hurried: false, paused: false, hidden: false };
let sleeper = null;  // ends the game's current sleep early

function stopped() {
  return pace.paused || pace.hidden;
}

function paceRate() {
  if (stopped()) return 0;
  return pace.hurried ? HURRY_RATE : 1;
}

function wakeSleeper() {
  if (sleeper) sleeper();
}

// Gives the waiting game the next of the speech's questions, or, unless the game is paused, the
// next queued key.
function deliverQueuedKey() {
  if (!keyWaiter) return;
  let code;
  if (speechAsks.length > 0) {
    code = speechAsks.shift();
  } else if (keyQueue.length > 0 && !stopped()) {
    code = deliverKey(keyQueue.shift());
  } else {
    return;
  }
  const resolve = keyWaiter;
  keyWaiter = null;
  resolve(code);
}

function setPace(change) {
  Object.assign(pace, change);
  document.title = stopped() ? 'Kes-Tora - Paused' : 'Kes-Tora';
  updateTone();
  wakeSleeper();
  deliverQueuedKey();
}

document.addEventListener('visibilitychange', () => setPace({ hidden: document.hidden }));
setPace({ hidden: document.hidden });

// Queues the codes of one key for the game; false when there is no card to take them.
function queueCodes(codes) {
  if (!cardRunning) return false;
  if (stopped()) return true;
  startAudio();
  keyQueue.push(...codes);
  deliverQueuedKey();
  return true;
}

// The picture as large as the viewport holds beside the panel (the key bar, the controls, the
// status line, "Play again" and the links), in whole device pixels, drawn at the device's
// resolution. The panel goes under the picture, across the page, or beside it, as wide as the
// picture leaves it (a phone held sideways, a wide screen): whichever shows the larger picture.
// The picture's shape is the display mode's, as in the window: 4:3 as on an EGA monitor, square
// pixels (a whole number of device pixels per frame pixel), or 4:3 with every frame row a whole
// number of device pixels tall.
const pageBox = document.getElementById('page');
const panel = document.getElementById('panel');
const PAGE_PADDING = 8;
const GAP = 8;
const SMALLEST_WIDTH = 160;
const NARROWEST_PANEL = 200;
const DISPLAY_MODES = { '4:3': '4:3 picture', 'square-pixels': 'square pixels 1:1',
  'whole-rows': 'whole-row scaling' };
let fittedPanelHeight = 0;

// The largest picture of the display mode within `width` x `height` CSS pixels.
function pictureIn(width, height) {
  const ratio = devicePixelRatio;
  const [w, h] = [Math.floor(width * ratio), Math.floor(height * ratio)];
  const fitted = (aw, ah) => (w * ah >= h * aw ? [Math.round((h * aw) / ah), h]
    : [w, Math.round((w * ah) / aw)]);
  let shown = null;
  if (settings.display === 'square-pixels') {
    const k = Math.floor(Math.min(w / canvas.width, h / canvas.height));
    shown = k >= 1 ? [k * canvas.width, k * canvas.height] : fitted(canvas.width, canvas.height);
  } else if (settings.display === 'whole-rows') {
    const rows = Math.min(Math.floor(h / canvas.height), Math.floor((3 * w) / (4 * canvas.height)));
    if (rows >= 1) shown = [Math.floor((4 * rows * canvas.height) / 3), rows * canvas.height];
  }
  const [pw, ph] = shown ?? fitted(4, 3);
  return { width: Math.max(pw, 1) / ratio, height: Math.max(ph, 1) / ratio };
}

function panelHeightAt(width) {
  panel.style.width = `${Math.floor(width)}px`;
  return panel.offsetHeight;
}

function pictureUnder(room) {
  return pictureIn(room.width, room.height - GAP - panelHeightAt(room.width));
}

// The largest picture whose panel beside it fits the height, found to the pixel. On a wide
// screen the widest picture the height allows leaves the panel room enough: one layout says so.
function pictureBeside(room) {
  let fits = 0;
  const tallest = pictureIn(room.width, room.height).width;
  let tooWide = Math.floor(Math.min(tallest, room.width - GAP - NARROWEST_PANEL)) + 1;
  if (tooWide > 1 && panelHeightAt(room.width - GAP - (tooWide - 1)) <= room.height) fits = tooWide - 1;
  while (tooWide - fits > 1) {
    const width = Math.floor((fits + tooWide) / 2);
    if (panelHeightAt(room.width - GAP - width) <= room.height) {
      fits = width;
    } else {
      tooWide = width;
    }
  }
  return pictureIn(fits, room.height);
}

// Fits the view and draws it, in two steps unless `twoSteps` is false (see drawView).
function fitView(twoSteps = true) {
  const room = { width: innerWidth - 2 * PAGE_PADDING, height: innerHeight - 2 * PAGE_PADDING };
  pageBox.classList.add('beside');
  const besideIt = pictureBeside(room);
  pageBox.classList.remove('beside');
  const underIt = pictureUnder(room);
  const beside = besideIt.width > underIt.width;
  let picture = beside ? besideIt : underIt;
  pageBox.classList.toggle('beside', beside);
  panelHeightAt(beside ? room.width - GAP - picture.width : room.width);
  if (picture.width < SMALLEST_WIDTH) picture = pictureIn(SMALLEST_WIDTH, Infinity);
  gameBox.style.width = `${picture.width}px`;
  view.style.height = `${picture.height}px`;
  gameBox.style.fontSize = `${Math.max(12, Math.round(picture.width / 48))}px`;
  fittedPanelHeight = panel.offsetHeight;
  view.width = Math.round(picture.width * devicePixelRatio);
  view.height = Math.round(picture.height * devicePixelRatio);
  drawView(twoSteps);
}

// The picture on view, drawn from the frame in two steps as in the window: scaled up by the
// smallest whole factor that covers the view with sharp pixels, then fitted to the view's device
// pixels with linear smoothing. Sharp at any size, and no row or column of the frame drawn wider
// than another. Where the fit keeps at least half the upscaled width (the height always keeps
// more), the plain linear filter ('low') loses nothing; the finer qualities build mipmaps, which
// cost more than the rest of the drawing, and are kept for the views that shrink it further.
// The first frame is drawn in one step (`twoSteps` false), straight into the view with sharp
// pixels: every device pixel inside a frame pixel has its very colour, though a row or column may
// be a device pixel wider than the next. The two steps follow as soon as it is painted: the
// upscaled canvas they first make is the costliest part of the first paint
// (tests/web/profile-start.mjs).
const MAX_UPSCALE = 8;

function drawView(twoSteps = true) {
  if (view.width === 0 || view.height === 0) return;
  if (!twoSteps) {
    viewContext.imageSmoothingEnabled = false;
    viewContext.drawImage(canvas, 0, 0, view.width, view.height);
    return;
  }
  const factor = Math.min(MAX_UPSCALE, Math.max(1, Math.ceil(view.width / canvas.width),
    Math.ceil(view.height / canvas.height)));
  if (upscaled.width !== factor * canvas.width || upscaled.height !== factor * canvas.height) {
    upscaled.width = factor * canvas.width;
    upscaled.height = factor * canvas.height;
  }
  upscaledContext.imageSmoothingEnabled = false;
  upscaledContext.drawImage(canvas, 0, 0, upscaled.width, upscaled.height);
  viewContext.imageSmoothingEnabled = true;
  viewContext.imageSmoothingQuality = 2 * view.width >= upscaled.width ? 'low' : 'high';
  viewContext.drawImage(upscaled, 0, 0, view.width, view.height);
}

// Sound: one square-wave oscillator that runs all the time behind a gain that opens and closes
// with short ramps, so tones start and stop without clicks. Browsers allow audio only after a
// user gesture, so it is created on the first key.
const FULL_VOLUME = 0.08;
const MAX_VOLUME = 10;
const RAMP_SECONDS = 0.002;
const CUE_HZ = 1320;
const CUE_SECONDS = 0.04;
let toneHz = 0;  // the tone the game plays, 0 for none

function startAudio() {
  if (audio) return;
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextClass) return;
  const ctx = new AudioContextClass();
  const oscillator = ctx.createOscillator();
  const gain = ctx.createGain();
  oscillator.type = 'square';
  gain.gain.value = 0;
  oscillator.connect(gain).connect(ctx.destination);
  oscillator.start();
  audio = { ctx, oscillator, gain };
}

// The gain of every sound: the player's volume; none while muted, hurried or paused.
function soundLevel() {
  if (settings.muted || pace.hurried || stopped()) return 0;
  return (FULL_VOLUME * settings.volume) / MAX_VOLUME;
}

function toneLevel() {
  return toneHz === 0 ? 0 : soundLevel();
}

function updateTone() {
  if (!audio) return;
  const now = audio.ctx.currentTime;
  if (toneHz !== 0) audio.oscillator.frequency.setValueAtTime(toneHz, now);
  audio.gain.gain.setTargetAtTime(toneLevel(), now, RAMP_SECONDS);
}

function playTone(hz) {
  toneHz = hz;
  updateTone();
}

// The page's settings, remembered in this browser: { speak: whether the screens are spoken,
// muted, volume: 0 to MAX_VOLUME, keyBar: whether the key bar is shown, unset until the player
// chooses, display: a key of DISPLAY_MODES, unset for 4:3, speechLevel: 'full', unset for
// brief }. A value of the wrong kind is taken as unset. They are read once the first frame is
// painted, as a first read of the browser's storage can take a while, or sooner by whatever
// needs them first (useSettings).
const SETTINGS_KEY = 'kestora.settings';
const settings = {};
let settingsRead = false;

function readSettings() {
  let stored = {};
  try {
    stored = JSON.parse(localStorage.getItem(SETTINGS_KEY));
  } catch {
    // Unreadable: the defaults.
  }
  const loaded = stored && typeof stored === 'object' ? stored : {};
  if (typeof loaded.muted !== 'boolean') loaded.muted = false;
  if (!Number.isInteger(loaded.volume) || loaded.volume < 0 || loaded.volume > MAX_VOLUME) {
    loaded.volume = MAX_VOLUME;
  }
  if (typeof loaded.keyBar !== 'boolean') delete loaded.keyBar;
  if (!(loaded.display in DISPLAY_MODES)) delete loaded.display;
  if (loaded.speechLevel !== 'full') delete loaded.speechLevel;
  return loaded;
}

function saveSettings() {
  try {
    localStorage.setItem(SETTINGS_KEY, JSON.stringify(settings));
  } catch {
    // Storage refused (private mode): the setting lasts for this visit.
  }
}

function useSettings() {
  if (settingsRead) return;
  settingsRead = true;
  Object.assign(settings, readSettings());
  speakSwitch.checked = settings.speak !== false;
  giveSpeechLevel();
}

// Speech: the game gives the words of each screen at every key read that has something new; with
// the switch on they go to a live region, which a screen reader announces. The switch is on
// unless the player turned it off: the regions are heard only by screen readers. Words that
// answer the player's key interrupt what is being said (assertive); news the player did not ask
// for waits its turn (polite). The words of the whole screen on view come with every key read,
// for "say again" and the switch.
const speechRegions = { assertive: speechRegion, polite: document.getElementById('speech-polite') };
let screenWords = '';
let screenKeys = '';  // the keys of the screen on view, as the game lists them (help.js)

// Puts `words` in the live region; the same words as the last ones there are still a change a
// screen reader announces, as every other repeat ends in a no-break space.
function announce(words, polite = false) {
  const region = speechRegions[polite ? 'polite' : 'assertive'];
  const repeat = words !== '' && region.textContent.replace(/\u00A0$/, '') === words;
  region.textContent = repeat && !region.textContent.endsWith('\u00A0') ? `${words}\u00A0` : words;
}

function speak(words, polite = false) {
  useSettings();
  if (speakSwitch.checked) announce(words, polite);
}

function speakAgain() {
  speak(screenWords);
}

// Notices over the picture, drawn by the page and never into the game's frame: what a page key
// or control did (paused, sound off, volume, hurry, speech on or off, a resumed card). Each shows
// for NOTICE_MS and fades, unless it is held until cleared (paused, hurry); each is said too.
const NOTICE_MS = 2500;
// The words of the notices, as the window words them (src/platform/notice_words.cpp; a browser
// test holds them to it).
const NOTICE_WORDS = {
  Paused: 'Paused \u2014 Pause or Alt+P goes on',
  GoingOn: 'Going on',
  Hurrying: 'Hurrying: 8 times faster, silent',
  CardResumed: 'Card resumed \u2014 Alt+N starts a new card',
  SoundOff: 'Sound off',
  SoundOn: 'Sound on',
  Volume: 'Volume {} of {}',
  SpeechOn: 'Speech on',
  SpeechOff: 'Speech off',
  DisplayMode: 'Display: {}',
};

function noticeWords(kind, ...numbers) {
  return numbers.reduce((words, number) => words.replace('{}', number), NOTICE_WORDS[kind]);
}
const noticeBox = document.getElementById('notice');
let noticeTimer = null;

function notify(text, { held = false, polite = false, ms = NOTICE_MS } = {}) {
  noticeBox.textContent = text;
  noticeBox.classList.add('shown');
  clearTimeout(noticeTimer);
  if (!held) noticeTimer = setTimeout(() => clearNotice(text), ms);
  speak(text, polite);
}

function clearNotice(text) {
  if (noticeBox.textContent === text) noticeBox.classList.remove('shown');
}

function setSpeaking(on) {
  useSettings();
  speakSwitch.checked = on;
  settings.speak = on;
  saveSettings();
  notify(noticeWords(on ? 'SpeechOn' : 'SpeechOff'));
  if (on) {
    speak(screenWords);
  } else {
    announce(noticeWords('SpeechOff'));
  }
}

speakSwitch.addEventListener('change', () => setSpeaking(speakSwitch.checked));

// Right after a card was resumed, Alt+N throws it away (with its journal) for a new card; the
// offer ends at the card's next key.
const RESUMED_NOTE = noticeWords('CardResumed');

function endNewCardOffer() {
  if (!newCardOffered) return;
  newCardOffered = false;
  clearNotice(RESUMED_NOTE);
  if (statusLine.textContent === RESUMED_NOTE) showStatus('', false);
}

function startNewCard() {
  if (!newCardOffered) return;
  endNewCardOffer();
  abandonRunningCard();
}

// The speech's questions (a post's odds, a pair's, the scoreboard, the history, the level), which
// the game never sees: queued apart from the keys, as codes above theirs, 16 to a kind
// (SpeechAskOfCode, src/platform/speech/speech_level.h), and answered at once, whatever the card
// waits for: a key of this page's or of the table's, a wait of the game (paused too, as in the
// window), or the table itself. So a watcher, or a seat while another device has the turn, hears
// them as the player who types.
// The level, brief or full, is remembered, and given to every card as it starts.
const SPEECH_ASK_CODES = 256;
const SPEECH_ASKS = ['post', 'quinela', 'perfecta', 'scoreboard', 'older', 'newer', 'repeat', 'level'];

function askSpeech(kind, value = 0) {
  if (!cardRunning) return;
  speechAsks.push(SPEECH_ASK_CODES + 16 * SPEECH_ASKS.indexOf(kind) + value);
  deliverQueuedKey();
  wakeSleeper();
  if (Module.kestoraTable) Module.kestoraTable.wake();
}

function giveSpeechLevel() {
  if (settings.speechLevel === 'full') askSpeech('level', 1);
}

function toggleSpeechLevel() {
  useSettings();
  settings.speechLevel = settings.speechLevel === 'full' ? 'brief' : 'full';
  saveSettings();
  askSpeech('level', settings.speechLevel === 'full' ? 1 : 0);
}

// The page's own keys, which the game never sees, by their name with "Alt+" where Alt is held;
// controls.js and help.js add theirs.
const PAGE_KEYS = {
  'Alt+n': startNewCard,
  'Alt+r': speakAgain,
  'Alt+q': () => askSpeech('quinela'),
  'Alt+e': () => askSpeech('perfecta'),
  'Alt+b': () => askSpeech('scoreboard'),
  'Alt+,': () => askSpeech('older'),
  'Alt+.': () => askSpeech('newer'),
  'Alt+l': () => askSpeech('repeat'),
  'Alt+v': toggleSpeechLevel,
  'Alt+s': () => {
    useSettings();
    setSpeaking(!speakSwitch.checked);
  },
};

for (let post = 1; post <= 8; ++post) PAGE_KEYS[`Alt+${post}`] = () => askSpeech('post', post);

function pageKeyName(event) {
  if (event.ctrlKey || event.metaKey) return '';
  return event.altKey ? `Alt+${event.key.toLowerCase()}` : event.key;
}

// The game takes keys only while it has the focus: the picture (given the focus at the start and
// by a click or a tap on it) or the field that takes the system keyboard's typing. Otherwise Tab,
// Space and Enter work the page's controls. Shift+Tab leaves the game for the controls, and Tab
// comes back to it; a game key pressed where nothing has the focus says how to give it back.
let keyCatcher = null;  // takes every key before the game and the page (the help overlay)

function gameHasFocus() {
  const focused = document.activeElement;
  return focused === gameBox || focused?.id === 'typing';
}

function leaveGame() {
  [...panel.querySelectorAll('button, input, a')].find((control) => control.checkVisibility())
    ?.focus();
}

window.addEventListener('keydown', (event) => {
  if (keyCatcher && !['Shift', 'Control', 'Alt', 'Meta', 'AltGraph'].includes(event.key)) {
    event.preventDefault();
    keyCatcher(event);
    return;
  }
  const pageKey = PAGE_KEYS[pageKeyName(event)];
  if (pageKey) {
    event.preventDefault();
    pageKey();
    return;
  }
  if (!cardRunning) return;
  const codes = dosCodes(event);
  if (!codes) return;
  if (!gameHasFocus()) {
    if (document.activeElement === document.body) notify('Click the picture to play');
    return;
  }
  event.preventDefault();
  if (event.key === 'Tab' && event.shiftKey) {
    leaveGame();
    return;
  }
  queueCodes(codes);
});

function abandonRunningCard() {
  if (!cardRunning) return;
  abandonCard = true;
  wakeSleeper();
  if (keyWaiter) {
    const resolve = keyWaiter;
    keyWaiter = null;
    resolve(-1);
  }
}

playAgainButton.addEventListener('click', () => {
  playAgainButton.hidden = true;
  gameBox.focus();
  if (playAgain) playAgain();
});

// What the first frame does not need waits until it is painted: the settings, and the scripts
// of the controls around the canvas, of the data files and of the help; whatever of them the
// game calls waits for them (whenLoaded).
const LATER_SCRIPTS = ['controls.js', 'files.js', 'help.js', 'table.js'];
let painted;
const laterScripts = new Promise((resolve) => { painted = resolve; })
  .then(() => Promise.all(LATER_SCRIPTS.map((name) => new Promise((loaded) => {
    const script = document.createElement('script');
    script.src = name;
    script.addEventListener('load', loaded);
    document.body.append(script);
  }))));
let controlsReady = false;
laterScripts.then(() => { controlsReady = true; });

function whenLoaded(work) {
  return laterScripts.then(work);
}

function afterFirstPaint() {
  window.kestora.firstFrameMs = performance.now();
  drawView();
  useSettings();
  painted();
}

var Module = {
  instantiateWasm(imports, receiveInstance) {
    gameModule
      .then((module) => WebAssembly.instantiate(module, imports)
        .then((instance) => receiveInstance(instance, module)))
      .catch((error) => Module.onAbort(`the game could not be loaded (${error})`));
    return {};
  },
  kestoraOptions() {
    const keyMs = parseInt(query.get('key-ms'), 10);
    return {
      clockMs: clockMs(query.get('clock')),
      keyMs: Number.isInteger(keyMs) && keyMs >= 0 ? keyMs : 250,
      instantWaits: query.has('instant'),
    };
  },
  // A frame: its palette indices, and its pixels as the canvas takes them (RGBA).
  kestoraPresent(pixels, rgba, width, height) {
    context.putImageData(new ImageData(rgba, width, height), 0, 0);
    lastFrame = pixels.slice();
    window.kestora.frames += 1;
    if (firstFrameShown) {
      drawView();
      return;
    }
    // The view is fitted to the page when the first frame comes, in the layout its paint needs,
    // and drawn in one step; its two steps follow the paint.
    // The frame counts once it has been painted: after the next animation frame's paint.
    firstFrameShown = true;
    fitView(false);
    requestAnimationFrame(() => setTimeout(afterFirstPaint, 0));
  },
  kestoraAbandoned() { return abandonCard; },
  kestoraBeginUpdate: (name, synced) => whenLoaded(() => beginUpdate(name, synced)),
  kestoraEndUpdate: () => whenLoaded(() => endUpdate()),
  kestoraNextKey() {
    if (abandonCard) return Promise.resolve(-1);
    return new Promise((resolve) => {
      keyWaiter = resolve;
      deliverQueuedKey();
    });
  },
  kestoraPace: paceRate,
  // The card's part at the table (TABLE_ALONE ...) and the address the program takes for it: the
  // server's for a host, the table's link for a seat or a watcher.
  kestoraTableRole() {
    const role = tableRole();
    const port = location.port || (location.protocol === 'https:' ? '443' : '80');
    const server = `http://${location.hostname}:${port}/`;
    followingTable = role.as === TABLE_SEAT || role.as === TABLE_WATCHER;
    watching = role.as === TABLE_WATCHER;
    return { as: role.as, address: role.as === TABLE_HOST ? server
      : `${server}#${role.as === TABLE_SEAT ? 't' : 'w'}=${role.id}` };
  },
  kestoraLoadTableProgram() {
    location.reload();  // the fragment names a table now: the page comes back with its program
    return new Promise(() => {});
  },
  // A seat's token is kept by its tab (sessionStorage), for the program to find at `path`.
  kestoraSeatPlace(path) {
    const id = tableRole().id;
    const token = sessionStorage.getItem(`kestora.seat.${id}`);
    if (token) FS.writeFile(path, `${id} ${token}\n`);
  },
  // A key read at a table: it waits for the table (`waiting`), or has taken `code` from it.
  kestoraTableKeyRead(waiting) { tableKeyAwaited = waiting; },
  kestoraTableKey(code) { keepInLog(window.kestora.delivered, code); },
  kestoraForgetKeys() { keyQueue.length = 0; },
  // The next of the speech's questions asked while the card did not wait for a key, or -1.
  kestoraTakeSpeechAsk: () => (speechAsks.length > 0 ? speechAsks.shift() : -1),
  kestoraSleep(ms) {
    return new Promise((resolve) => {
      const timer = ms >= 0 ? setTimeout(() => sleeper(), ms) : null;
      sleeper = () => {
        clearTimeout(timer);
        sleeper = null;
        resolve();
      };
    });
  },
  kestoraStartTone(hz) {
    keepInLog(window.kestora.tones, hz);
    playTone(hz);
  },
  kestoraStopTone() {
    keepInLog(window.kestora.tones, 0);
    playTone(0);
  },
  // `polite`: words the player's key did not ask for, which wait for what is being said.
  kestoraSay(words, polite) {
    keepInLog(window.kestora.said, words);
    speak(words, Boolean(polite));
  },
  kestoraScreenWords(words) {
    screenWords = words;
  },
  // The keys of the screen on view, for the help: a heading, then "keys\tdoes" lines.
  kestoraScreenKeys(text) {
    screenKeys = text;
  },
  // A catch in the rally, while the screens are spoken: a short, soft sine above the game's
  // square-wave tones.
  kestoraCue() {
    keepInLog(window.kestora.cues, performance.now());
    if (!speakSwitch.checked || !audio) return;
    const now = audio.ctx.currentTime;
    const blip = audio.ctx.createOscillator();
    const gain = audio.ctx.createGain();
    blip.frequency.value = CUE_HZ;
    gain.gain.setValueAtTime(0, now);
    gain.gain.linearRampToValueAtTime(soundLevel(), now + RAMP_SECONDS);
    gain.gain.linearRampToValueAtTime(0, now + CUE_SECONDS);
    blip.connect(gain).connect(audio.ctx.destination);
    blip.start(now);
    blip.stop(now + CUE_SECONDS);
  },
  kestoraShowEnd(text) { endText = text; },
  kestoraShowWarning(text) {
    warnings.push(text);
    showStatus(warnings.join('\n'), true);
  },
  kestoraStorageUnavailable() {
    storageNote = 'This browser does not keep files for this page: the card plays with files '
                  + 'kept for this visit only. Download them below to keep them.';
    showStatus(storageNote, true);
  },
  kestoraFilesReady() {
    filesReady = true;
    whenLoaded(() => filesMounted());
  },
  kestoraRejectUpload(text) { showStatus(`The upload was not used: ${text}`, true); },
  // A new card has the keys, wherever the player was on the page.
  kestoraCardStarted() {
    gameBox.focus({ preventScroll: true });
    playTone(0);
    keyQueue.length = 0;
    speechAsks.length = 0;
    abandonCard = false;
    endText = '';
    warnings = [];
    cardRunning = true;
    giveSpeechLevel();
    window.kestora.cards += 1;
    window.kestora.exitCode = null;
  },
  // The card the journal held is back on its screen: a notice, the status line and the tab's
  // title say so for a few seconds, and how to start afresh, until the card's next key.
  kestoraCardResumed() {
    newCardOffered = true;
    const title = document.title;
    showStatus(RESUMED_NOTE, false);
    notify(RESUMED_NOTE, { ms: RESUMED_NOTE_MS, polite: true });
    document.title = 'Kes-Tora: card resumed (Alt+N: new card)';
    setTimeout(() => {
      document.title = title;
      if (statusLine.textContent === RESUMED_NOTE) showStatus('', false);
    }, RESUMED_NOTE_MS);
  },
  kestoraCardEnded(code) {
    cardRunning = false;
    // The next card is played alone, unless the player hosts or joins a table again.
    if (tableRole().as !== TABLE_ALONE) history.replaceState(null, '', location.pathname + location.search);
    playTone(0);
    window.kestora.exitCode = code;
    const end = endText || (code === 0 ? 'The card is over.' : `The run ended with code ${code}.`);
    showStatus([end, ...warnings, storageNote].filter(Boolean).join('\n'),
               code !== 0 || warnings.length > 0);
    playAgainButton.hidden = false;
    playAgainButton.focus();
  },
  kestoraPlayAgain() {
    return new Promise((resolve) => { playAgain = resolve; });
  },
  onAbort(what) {
    cardRunning = false;
    showStatus(`The game stopped: ${what}`, true);
  },
};

// What the page shows and the game reads, for the browser tests.
window.kestora = {
  cards: 0,
  exitCode: null,
  firstFrameMs: null,  // since navigation
  frames: 0,      // frames presented
  delivered: [],  // every key code the game has read
  tones: [],      // every tone the game has started (its hz) or stopped (0)
  said: [],       // the words of every screen, as the game gave them
  cues: [],       // when each catch's cue was given
  audioState: () => (audio ? audio.ctx.state : 'none'),
  toneLevel,      // the gain the playing tone is heard at
  frame: () => lastFrame,
  // A key read of this page's own, or, for a watcher, of the table's.
  awaitingKey: () => keyWaiter !== null || (watching && tableKeyAwaited),
  // At a table: the card waits at a key read, whoever types it, with its screen shown.
  awaitingTableKey: () => tableKeyAwaited,
  // A seat's or a watcher's page uses no data file of its own: it is ready without them.
  filesReady: () => filesReady || followingTable,
  controlsReady: () => controlsReady,
};

// The program's runtime comes once the Module it reads is ready.
const runtime = document.createElement('script');
runtime.src = `${PROGRAM}.js`;
document.body.append(runtime);
