// The page half of the browser backend (src/platform/web/): presents frames on the canvas, turns
// keydown events into DOS key codes, plays tones, shows how a card ended, and lets the player
// download and upload the data files, and puts the words of every screen in a live region for
// screen readers. The game calls the Module.kestora* functions below.
'use strict';

// The game's WebAssembly is compiled while the rest of the page loads and runs (index.html has
// already started its download); the runtime, kestora.js, instantiates the compiled module. A
// server that does not send it as application/wasm gets it compiled from its bytes.
function compileGame() {
  const download = () => fetch('kestora.wasm', { credentials: 'same-origin' });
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
const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');
const view = document.getElementById('view');
const viewContext = view.getContext('2d');
const upscaled = document.createElement('canvas');
const upscaledContext = upscaled.getContext('2d');
const statusLine = document.getElementById('status');
const playAgainButton = document.getElementById('again');
const uploadInput = document.getElementById('upload');
const restoreButton = document.getElementById('restore');
const speechRegion = document.getElementById('speech');
const speakSwitch = document.getElementById('speak');

// How long the page says that a card was resumed.
const RESUMED_NOTE_MS = 6000;

const keyQueue = [];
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
  newCardOffered = false;
  keepInLog(window.kestora.delivered, code);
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

// Gives the waiting game the next queued key, unless the game is paused.
function deliverQueuedKey() {
  if (!keyWaiter || keyQueue.length === 0 || stopped()) return;
  const resolve = keyWaiter;
  keyWaiter = null;
  resolve(deliverKey(keyQueue.shift()));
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

// The picture as large as the viewport holds at 4:3 with the key bar and the controls under it, in
// whole device pixels (its height follows from its aspect ratio), drawn at the device's
// resolution. The bar and the controls are as wide as the page, so their height does not depend
// on the picture's.
const controlsRow = document.getElementById('controls');
const PAGE_PADDING = 8;
const SMALLEST_WIDTH = 160;

function fitView() {
  const viewBox = view.getBoundingClientRect();
  const under = controlsRow.getBoundingClientRect().bottom - viewBox.bottom;
  const height = innerHeight - 2 * PAGE_PADDING - under;
  const room = Math.min(innerWidth - 2 * PAGE_PADDING, (height * 4) / 3);
  const width = Math.floor(Math.max(room, SMALLEST_WIDTH) * devicePixelRatio) / devicePixelRatio;
  view.style.width = `${width}px`;
  const shown = view.getBoundingClientRect();
  view.width = Math.round(shown.width * devicePixelRatio);
  view.height = Math.round(shown.height * devicePixelRatio);
  drawView();
}

// The picture on view, drawn from the frame in two steps as in the window: scaled up by the
// smallest whole factor that covers the view with sharp pixels, then fitted to the view's device
// pixels with linear smoothing. Sharp at any size, and no row or column of the frame drawn wider
// than another. Where the fit keeps at least half the upscaled width (the height always keeps
// more), the plain linear filter ('low') loses nothing; the finer qualities build mipmaps, which
// cost more than the rest of the drawing, and are kept for the views that shrink it further.
const MAX_UPSCALE = 8;

function drawView() {
  if (view.width === 0 || view.height === 0) return;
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
// chooses }. A value of the wrong kind is taken as unset. They are read once the first frame is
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
}

// Speech: the game gives the words of each screen at every key read that has something new; with
// the switch on they go to the live region, which a screen reader announces. The switch is on
// unless the player turned it off: the region is heard only by screen readers. The words of the
// whole screen on view come with every key read, for Alt+R and the switch.
let screenWords = '';

function speak(words) {
  useSettings();
  speechRegion.textContent = speakSwitch.checked ? words : '';
}

// The screen on view said again: the region is emptied first, or a screen reader would not hear
// a change.
function speakAgain() {
  speechRegion.textContent = '';
  setTimeout(() => speak(screenWords), 50);
}

function setSpeaking(on) {
  useSettings();
  speakSwitch.checked = on;
  settings.speak = on;
  saveSettings();
  speak(on ? screenWords : '');
}

speakSwitch.addEventListener('change', () => setSpeaking(speakSwitch.checked));

// Right after a card was resumed, Alt+N throws it away (with its journal) for a new card.
function startNewCard() {
  if (!newCardOffered) return;
  newCardOffered = false;
  abandonRunningCard();
}

// The page's own keys, which the game never sees.
const PAGE_KEYS = {
  n: startNewCard,
  r: speakAgain,
  s: () => {
    useSettings();
    setSpeaking(!speakSwitch.checked);
  },
};

window.addEventListener('keydown', (event) => {
  const pageKey = event.altKey && !event.ctrlKey && !event.metaKey && PAGE_KEYS[event.key];
  if (pageKey) {
    event.preventDefault();
    pageKey();
    return;
  }
  if (!cardRunning) return;
  const codes = dosCodes(event);
  if (codes && queueCodes(codes)) event.preventDefault();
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

// The data files, kept in IndexedDB by the game (src/platform/web/web_files.cpp).
const DATA_FOLDER = '/kestora';
const UPLOAD_FOLDER = '/upload';

// Only the data folder is synced: the card's journal, in a folder of its own, is the game's.
function syncData() {
  return Module.kestoraSyncFolder(DATA_FOLDER, false);
}

// Reads the folder again from IndexedDB, as other tabs of the page may have saved it since.
function loadData() {
  return Module.kestoraSyncFolder(DATA_FOLDER, true);
}

// Every tab of the page keeps the data files in one IndexedDB. Whoever reads them to write them
// back (a card's save, an upload, a restore) holds this Web Lock from the fresh read to the end
// of the write, so that no tab writes back files another has changed in between.
const DATA_LOCK = 'kestora-data-files';
let releaseDataLock = null;  // gives back the lock this tab holds
let releaseTimer = null;     // an update's end gives the lock back at the page's next turn

function takeDataLock() {
  if (!navigator.locks) return Promise.resolve(() => {});  // no other tab can hold it either
  return new Promise((held) => {
    navigator.locks.request(DATA_LOCK, () => new Promise((release) => held(release)))
      .catch(() => held(() => {}));  // refused (an opaque origin): go on without it
  });
}

async function withDataLock(work) {
  const release = await takeDataLock();
  try {
    return await work();
  } finally {
    release();
  }
}

// An update that starts before the page has had a turn since the last one ended (the card saves
// hiscore.kst, then players.kst) keeps the lock, so an upload cannot come between the two.
async function beginUpdate(name, synced) {
  if (releaseTimer !== null) {
    clearTimeout(releaseTimer);
    releaseTimer = null;
  } else {
    releaseDataLock = await takeDataLock();
  }
  if (name === 'players.kst') {
    forgetRestorable();
    announcePlayersWrite();
  }
  if (synced && !await loadData()) {
    endUpdateNow();
    return 1;
  }
  return 0;
}

function endUpdateNow() {
  releaseTimer = null;
  const release = releaseDataLock;
  releaseDataLock = null;
  if (release) release();
}

function endUpdate() {
  releaseTimer = setTimeout(endUpdateNow, 0);
}

// The players file an upload replaced, and the upload itself, until the next card's end saves
// over it: one click on "Restore" puts the old file back, if players.kst is still the upload.
let restorable = null;

function forgetRestorable() {
  restorable = null;
  restoreButton.hidden = true;
}

// Other tabs of the page hear of every players.kst this tab writes, and take back their offer to
// restore the file before their upload: it would undo this write. (Without IndexedDB each tab
// has files of its own, and another tab's write changes nothing here.)
const playersWrites = typeof BroadcastChannel === 'function'
  ? new BroadcastChannel('kestora-players-file') : null;
playersWrites?.addEventListener('message', () => {
  if (!storageNote) forgetRestorable();
});

function announcePlayersWrite() {
  playersWrites?.postMessage('written');
}

const sameBytes = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);

async function download(name) {
  if (!filesReady) return;
  if (!storageNote) await withDataLock(loadData);
  const path = `${DATA_FOLDER}/${name}`;
  if (!FS.analyzePath(path).exists) {
    showStatus(`${name} does not exist yet: it is written at the end of a card.`, false);
    return;
  }
  const url = URL.createObjectURL(new Blob([FS.readFile(path)], { type: 'text/plain' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// A players file is 50 short lines; anything much larger is not one and is not read in.
const MAX_UPLOAD_BYTES = 64 * 1024;

// Replaces the stored players.kst with `bytes` under the data lock, from a fresh read; given
// `onlyOver`, only when the stored file is exactly that. Resolves with the file found (null when
// there was none), whether it was replaced, and whether IndexedDB kept the new one.
function replacePlayersFile(bytes, onlyOver = null) {
  const target = `${DATA_FOLDER}/players.kst`;
  return withDataLock(async () => {
    if (!storageNote) await loadData();
    const previous = FS.analyzePath(target).exists ? FS.readFile(target) : null;
    if (onlyOver && !(previous && sameBytes(previous, onlyOver))) {
      return { previous, replaced: false };
    }
    announcePlayersWrite();
    FS.writeFile(`${target}.new`, bytes);
    FS.rename(`${target}.new`, target);
    const kept = await syncData();
    return { previous, kept, replaced: true };
  });
}

// Checks an uploaded players.kst with the game's own reader; only a well-formed file replaces
// the stored one. It is stored once no save is under way (in this tab or another), and the card
// in progress, which would save over it when it ends, is abandoned: a new card starts with the
// uploaded statistics. The file it replaced stays restorable until the next card's end.
async function upload(file) {
  if (!filesReady) return;
  if (file.size > MAX_UPLOAD_BYTES) {
    showStatus(`The upload was not used: ${file.size} bytes is too large for a players file.`,
               true);
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (!FS.analyzePath(UPLOAD_FOLDER).exists) FS.mkdir(UPLOAD_FOLDER);
  const staged = `${UPLOAD_FOLDER}/players.kst`;
  FS.writeFile(staged, bytes);
  const code = Module._kestora_check_upload();
  FS.unlink(staged);
  if (code !== 0) return;  // the game has shown its report
  const { previous, kept } = await replacePlayersFile(bytes);
  const restarting = cardRunning;
  abandonRunningCard();
  restorable = previous === null ? null : { previous, uploaded: bytes };
  restoreButton.hidden = previous === null;
  const used = restarting ? 'a new card starts with it' : 'the next card uses it';
  showStatus(kept ? `players.kst uploaded: ${used}.`
                  : `players.kst uploaded (${used}), but this browser cannot keep it after this visit.`,
             !kept);
}

// Puts back the file an upload replaced, but only over the upload itself: a card another tab has
// saved since then keeps its counts.
async function restorePrevious() {
  if (restorable === null) return;
  const { previous, uploaded } = restorable;
  forgetRestorable();
  const { kept, replaced } = await replacePlayersFile(previous, uploaded);
  if (!replaced) {
    showStatus('The previous players.kst was not restored: players.kst has changed since the '
               + 'upload (another tab has saved a card or uploaded a file).', true);
    return;
  }
  const restarting = cardRunning;
  abandonRunningCard();
  const used = restarting ? 'a new card starts with it' : 'the next card uses it';
  showStatus(kept ? `The previous players.kst is back: ${used}.`
                  : `The previous players.kst is back (${used}), but this browser cannot keep it after this visit.`,
             !kept);
}

for (const link of document.querySelectorAll('[data-file]')) {
  link.addEventListener('click', (event) => {
    event.preventDefault();
    download(link.dataset.file);
  });
}
restoreButton.addEventListener('click', restorePrevious);
uploadInput.addEventListener('change', () => {
  const file = uploadInput.files[0];
  uploadInput.value = '';
  if (file) upload(file);
});
playAgainButton.addEventListener('click', () => {
  playAgainButton.hidden = true;
  if (playAgain) playAgain();
});

// What the first frame does not need waits until it is painted: the settings, and the controls
// around the canvas (controls.js).
let controlsReady = false;

function afterFirstPaint() {
  window.kestora.firstFrameMs = performance.now();
  useSettings();
  const controls = document.createElement('script');
  controls.src = 'controls.js';
  controls.addEventListener('load', () => { controlsReady = true; });
  document.body.append(controls);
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
    // The view is fitted to the page when the first frame comes, in the layout its paint needs.
    // The frame counts once it has been painted: after the next animation frame's paint.
    firstFrameShown = true;
    fitView();
    requestAnimationFrame(() => setTimeout(afterFirstPaint, 0));
  },
  kestoraAbandoned() { return abandonCard; },
  kestoraBeginUpdate: beginUpdate,
  kestoraEndUpdate: endUpdate,
  kestoraNextKey() {
    if (abandonCard) return Promise.resolve(-1);
    return new Promise((resolve) => {
      keyWaiter = resolve;
      deliverQueuedKey();
    });
  },
  kestoraPace: paceRate,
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
  kestoraSay(words) {
    keepInLog(window.kestora.said, words);
    speak(words);
  },
  kestoraScreenWords(words) {
    screenWords = words;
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
    storageNote = 'This browser does not keep files for this page: your statistics and champions '
                  + 'last until the page is closed. Download them below to keep them.';
    showStatus(storageNote, true);
  },
  kestoraFilesReady() { filesReady = true; },
  kestoraRejectUpload(text) { showStatus(`The upload was not used: ${text}`, true); },
  kestoraCardStarted() {
    playTone(0);
    keyQueue.length = 0;
    abandonCard = false;
    endText = '';
    warnings = [];
    cardRunning = true;
    window.kestora.cards += 1;
    window.kestora.exitCode = null;
  },
  // The card the journal held is back on its screen: the status line and the tab's title say
  // so for a few seconds, and how to start afresh.
  kestoraCardResumed() {
    newCardOffered = true;
    const note = 'The card was resumed where it stopped; Alt+N starts a new card instead.';
    const title = document.title;
    showStatus(note, false);
    document.title = 'Kes-Tora: card resumed (Alt+N: new card)';
    setTimeout(() => {
      document.title = title;
      if (statusLine.textContent === note) showStatus('', false);
    }, RESUMED_NOTE_MS);
  },
  kestoraCardEnded(code) {
    cardRunning = false;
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
  awaitingKey: () => keyWaiter !== null,
  filesReady: () => filesReady,
  controlsReady: () => controlsReady,
};
