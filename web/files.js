// The data files on the page, loaded by page.js once the first frame is painted: downloads,
// uploads of players.kst (checked by the game's reader, and asked about when the file would
// replace careers with nothing), the restore of the file an upload replaced, and the Web Lock
// every tab takes to read and write the files that IndexedDB keeps (src/platform/web/web_files.cpp).
'use strict';

const DATA_FOLDER = '/kestora';
const UPLOAD_FOLDER = '/upload';
const uploadInput = document.getElementById('upload');
const restoreButton = document.getElementById('restore');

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
// hiscore.kst, then players.kst) keeps the lock, so an upload cannot come between the two. A
// card's save of players.kst ends the offer to restore the file an upload replaced.
async function beginUpdate(name, synced) {
  if (releaseTimer !== null) {
    clearTimeout(releaseTimer);
    releaseTimer = null;
  } else {
    releaseDataLock = await takeDataLock();
  }
  if (name === 'players.kst') forgetRestorable();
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
// Where IndexedDB keeps the files, the offer is kept beside them in localStorage, so a reload or
// another tab of the page has it too (the storage event tells the other tabs of every change);
// without IndexedDB each tab has files of its own for the visit, and the offer is this tab's.
const RESTORE_KEY = 'kestora.restore';
let restorable = null;
const bytesAsText = (bytes) => String.fromCharCode(...bytes);
const textAsBytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));

function offerRestore(offer) {
  restorable = offer;
  restoreButton.hidden = offer === null;
}

function readRestoreOffer(stored) {
  try {
    const { previous, uploaded } = JSON.parse(stored);
    return { previous: textAsBytes(previous), uploaded: textAsBytes(uploaded) };
  } catch {
    return null;  // none, or not one this page wrote
  }
}

function keepRestoreOffer(offer) {
  offerRestore(offer);
  if (storageNote) return;
  try {
    if (offer === null) {
      localStorage.removeItem(RESTORE_KEY);
    } else {
      localStorage.setItem(RESTORE_KEY, JSON.stringify({
        previous: bytesAsText(offer.previous), uploaded: bytesAsText(offer.uploaded) }));
    }
  } catch {
    // Storage refused: the offer lasts for this tab's visit.
  }
}

function forgetRestorable() {
  keepRestoreOffer(null);
}

window.addEventListener('storage', (event) => {
  if (event.key === RESTORE_KEY && !storageNote) offerRestore(readRestoreOffer(event.newValue));
});

// Called by page.js once the data folder is mounted: the offer a reload or another tab left.
function filesMounted() {
  if (!storageNote) offerRestore(readRestoreOffer(localStorage.getItem(RESTORE_KEY)));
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
const PLAYERS = 50;

// The lines of numbers of a players file's bytes, each as its numbers, and its NUL bytes; read as
// the game reads DOS text: a leading byte-order mark skipped, a Ctrl-Z ends it, control
// characters are blanks.
function playersLines(bytes) {
  let text = bytesAsText(bytes).replace(/^\xEF\xBB\xBF/, '');
  text = text.split('\x1A')[0];
  const nuls = text.split('\0').length - 1;
  const lines = text.split(/\r\n|\r|\n/)
    .map((line) => line.replace(/[\0-\x20]+/g, ' ').trim()).filter(Boolean)
    .map((line) => line.split(' ').map((n) => (n.includes('$')
      ? parseInt(n.replace('$', ''), 16) : parseInt(n, 10)) || 0));
  return { nuls, lines };
}

const plural = (count, one, many = `${one}s`) => `${count} ${count === 1 ? one : many}`;
const games = (line) => (line ? line[3] || 0 : 0);

// Why `uploaded` would not be a players file where `stored` is, and what it would change, or ''
// when it is one: 50 lines of four numbers, none of them NUL.
function uploadConcerns(uploaded, stored) {
  const upload = playersLines(uploaded);
  const before = playersLines(stored ?? new Uint8Array(0)).lines;
  const reasons = [];
  if (upload.nuls > 0) reasons.push(`holds ${plural(upload.nuls, 'NUL byte')}`);
  if (upload.lines.length === 0) {
    reasons.push('holds no numbers');
  } else if (upload.lines.length < before.length) {
    reasons.push(`has ${plural(upload.lines.length, 'line')} of numbers where the stored `
                 + `players.kst has ${before.length}`);
  } else if (upload.lines.length !== PLAYERS) {
    reasons.push(`has ${plural(upload.lines.length, 'line')} of numbers, not ${PLAYERS}`);
  }
  const odd = upload.lines.findIndex((line) => line.length !== 4);
  if (odd >= 0) {
    reasons.push(`has ${plural(upload.lines[odd].length, 'number')} on line ${odd + 1}, not four`);
  }
  if (reasons.length === 0) return '';
  let zeroed = 0;
  let changed = 0;
  let lostGames = 0;
  for (let i = 0; i < PLAYERS; ++i) {
    const had = (before[i] ?? []).slice(0, 4).join(' ');
    const has = (upload.lines[i] ?? []).slice(0, 4).join(' ');
    if (had === has) continue;
    if (games(before[i]) > 0 && !upload.lines[i]?.slice(0, 4).some(Boolean)) {
      ++zeroed;
      lostGames += games(before[i]);
    } else {
      ++changed;
    }
  }
  const effects = [];
  if (zeroed > 0) {
    effects.push(`sets the careers of ${plural(zeroed, 'player')} to nothing `
                 + `(${plural(lostGames, 'game')} played)`);
  }
  if (changed > 0) {
    effects.push(`changes the records of ${plural(changed, zeroed > 0 ? 'other player' : 'player')}`);
  }
  const effect = effects.length > 0 ? effects.join(' and ') : 'changes no player\'s record';
  return `This file does not look like a players file: it ${reasons.join(' and ')}. `
         + `Using it ${effect}.`;
}

// Asks the player `question`; resolves with true for the first answer ("Use it"), false for the
// second, which has the focus.
function ask(question, yes = 'Use it', no = 'Keep players.kst') {
  const dialog = document.createElement('dialog');
  dialog.setAttribute('aria-labelledby', 'ask-text');
  dialog.innerHTML = '<p id="ask-text"></p><form method="dialog">'
    + '<button value="use"></button> <button value="keep" autofocus></button></form>';
  dialog.querySelector('p').textContent = question;
  const [yesButton, noButton] = dialog.querySelectorAll('button');
  yesButton.textContent = yes;
  noButton.textContent = no;
  document.body.append(dialog);
  dialog.showModal();
  return new Promise((answer) => {
    dialog.addEventListener('close', () => {
      dialog.remove();
      answer(dialog.returnValue === 'use');
    });
  });
}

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
    FS.writeFile(`${target}.new`, bytes);
    FS.rename(`${target}.new`, target);
    const kept = await syncData();
    return { previous, kept, replaced: true };
  });
}

// The stored players.kst as it is now (null when there is none).
async function storedPlayersFile() {
  const target = `${DATA_FOLDER}/players.kst`;
  if (!storageNote) await withDataLock(loadData);
  return FS.analyzePath(target).exists ? FS.readFile(target) : null;
}

// Whether the game's reader takes `bytes` as players.kst; it shows its report when not.
function gameReads(bytes) {
  if (!FS.analyzePath(UPLOAD_FOLDER).exists) FS.mkdir(UPLOAD_FOLDER);
  const staged = `${UPLOAD_FOLDER}/players.kst`;
  FS.writeFile(staged, bytes);
  const code = Module._kestora_check_upload();
  FS.unlink(staged);
  return code === 0;
}

function reportReplaced(what, restarting, kept) {
  const used = restarting ? 'a new card starts with it' : 'the next card uses it';
  showStatus(kept ? `${what}: ${used}.`
                  : `${what} (${used}), but this browser cannot keep it after this visit.`, !kept);
}

// Checks an uploaded players.kst with the game's own reader; only a well-formed file replaces
// the stored one, and one that is not 50 lines of four numbers only once the player has been
// told what it would change and has said so. It is stored once no save is under way (in this tab
// or another), and the card in progress, which would save over it when it ends, is abandoned: a
// new card starts with the uploaded statistics. The file it replaced stays restorable until the
// next card's end.
async function upload(file) {
  if (!filesReady) return;
  if (file.size > MAX_UPLOAD_BYTES) {
    showStatus(`The upload was not used: ${file.size} bytes is too large for a players file.`,
               true);
    return;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (!gameReads(bytes)) return;
  const concerns = uploadConcerns(bytes, await storedPlayersFile());
  if (concerns && !await ask(`${concerns} Use it anyway?`)) {
    showStatus('The upload was not used: players.kst is unchanged.', false);
    return;
  }
  const { previous, kept } = await replacePlayersFile(bytes);
  const restarting = cardRunning;
  abandonRunningCard();
  keepRestoreOffer(previous === null ? null : { previous, uploaded: bytes });
  reportReplaced('players.kst uploaded', restarting, kept);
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
  reportReplaced('The previous players.kst is back', restarting, kept);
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
