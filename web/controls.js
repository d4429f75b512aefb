// The player's controls around the canvas, loaded by page.js (whose keys, pace, settings, notices
// and view fitting they use) once the first frame is painted: the key bar for touch screens, a
// field that takes the system keyboard's typing, hurry (held) and pause, mute and volume, say
// again, fullscreen, and the canvas fitted to the viewport again whenever the page's size or
// layout changes. Each control's effect shows as a notice over the picture, and is said.
// None of them changes what the game draws, reads or saves; the key bar and the field give the
// game the very codes the keys they stand for give.
'use strict';

const keyBar = document.getElementById('keybar');
const keyBarSwitch = document.getElementById('keybar-switch');
// The field that takes the system keyboard's typing, at the end of the key bar. It is made here,
// not in index.html: the browser examines the text fields of a page it has parsed (for autofill),
// and the first frame need not wait for that.
const typingField = document.createElement('input');
for (const [name, value] of Object.entries({
  id: 'typing', type: 'text', placeholder: 'type here', 'aria-label': 'Type names and stakes',
  autocomplete: 'off', autocapitalize: 'off', spellcheck: 'false', enterkeyhint: 'enter',
})) {
  typingField.setAttribute(name, value);
}
keyBar.append(typingField);
const hurryButton = document.getElementById('hurry');
const pauseButton = document.getElementById('pause');
const muteButton = document.getElementById('mute');
const volumeSlider = document.getElementById('volume');
const fullscreenButton = document.getElementById('fullscreen');

// The key bar is shown on a touch screen, or once the page is touched before any key is typed,
// unless the player has chosen otherwise.
let keyTyped = false;

function showKeyBar(shown) {
  keyBar.hidden = !shown;
  keyBarSwitch.setAttribute('aria-pressed', String(shown));
  fitView();
}

function chooseKeyBar(shown) {
  settings.keyBar = shown;
  saveSettings();
  showKeyBar(shown);
}

showKeyBar(settings.keyBar ?? matchMedia('(pointer: coarse)').matches);
keyBarSwitch.addEventListener('click', () => chooseKeyBar(keyBar.hidden));
window.addEventListener('keydown', () => { keyTyped = true; }, { capture: true });
window.addEventListener('touchstart', () => {
  if (!keyTyped && settings.keyBar === undefined && keyBar.hidden) showKeyBar(true);
}, { passive: true });

// A press on a button of the bar must not take the focus from the game or the typing field, or
// the system keyboard would close between the letters of a name and its Enter.
for (const button of document.querySelectorAll('#keybar button, #controls button, #speak')) {
  button.addEventListener('mousedown', (event) => event.preventDefault());
}
for (const button of keyBar.querySelectorAll('[data-key]')) {
  button.addEventListener('click', () => queueCodes(keyCodes(button.dataset.key)));
}
keyBar.addEventListener('contextmenu', (event) => event.preventDefault());

// What the system keyboard types into the field goes to the game character by character (keys
// the page's keydown handler has taken never reach the field); a word being composed goes when
// it is done.
function sendTyping() {
  for (const character of typingField.value) {
    const codes = keyCodes(character);
    if (codes) queueCodes(codes);
  }
  typingField.value = '';
}
typingField.addEventListener('input', (event) => {
  if (!event.isComposing) sendTyping();
});
typingField.addEventListener('compositionend', sendTyping);

// Hurry while the button is held, by mouse, pen or finger.
function hurry(on) {
  if (on === pace.hurried) return;
  setPace({ hurried: on });
  hurryButton.setAttribute('aria-pressed', String(on));
  if (on) {
    notify(noticeWords('Hurrying'), { held: true });
  } else {
    clearNotice(noticeWords('Hurrying'));
  }
}
hurryButton.addEventListener('pointerdown', (event) => {
  hurryButton.setPointerCapture(event.pointerId);
  hurry(true);
});
for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
  hurryButton.addEventListener(type, () => hurry(false));
}

function togglePause() {
  setPace({ paused: !pace.paused });
  pauseButton.setAttribute('aria-pressed', String(pace.paused));
  pauseButton.textContent = pace.paused ? 'Resume' : 'Pause';
  if (pace.paused) {
    notify(noticeWords('Paused'), { held: true });
  } else {
    notify(noticeWords('GoingOn'));
  }
}
pauseButton.addEventListener('click', togglePause);

function showSound() {
  muteButton.setAttribute('aria-pressed', String(settings.muted));
  muteButton.textContent = settings.muted ? 'Unmute' : 'Mute';
  volumeSlider.value = String(settings.volume);
}

function setSound(change) {
  Object.assign(settings, change);
  saveSettings();
  showSound();
  updateTone();
  notify(soundWords(change));
}

// Unmuted, the sound says it is on; a new volume, the volume.
function soundWords(change) {
  if (settings.muted) return noticeWords('SoundOff');
  if ('volume' in change) return noticeWords('Volume', settings.volume, MAX_VOLUME);
  return noticeWords('SoundOn');
}

function stepVolume(step) {
  setSound({ muted: false, volume: Math.min(MAX_VOLUME, Math.max(0, settings.volume + step)) });
}
showSound();
muteButton.addEventListener('click', () => setSound({ muted: !settings.muted }));
volumeSlider.addEventListener('input', () => setSound({ volume: Number(volumeSlider.value) }));

// Alt+A: the next display mode, remembered.
function nextDisplayMode() {
  const modes = Object.keys(DISPLAY_MODES);
  settings.display = modes[(modes.indexOf(settings.display ?? modes[0]) + 1) % modes.length];
  saveSettings();
  fitView();
  notify(noticeWords('DisplayMode', DISPLAY_MODES[settings.display]));
}

Object.assign(PAGE_KEYS, {
  'Alt+m': () => setSound({ muted: !settings.muted }),
  'Alt+-': () => stepVolume(-1),
  'Alt++': () => stepVolume(1),
  'Alt+=': () => stepVolume(1),
  'Alt+a': nextDisplayMode,
  'Alt+p': togglePause,
  Pause: togglePause,
});
document.getElementById('say-again').addEventListener('click', speakAgain);

fullscreenButton.hidden = !document.fullscreenEnabled;
fullscreenButton.addEventListener('click', () => {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else {
    document.documentElement.requestFullscreen().catch(() => {});
  }
});
document.addEventListener('fullscreenchange', () => {
  fullscreenButton.setAttribute('aria-pressed', String(document.fullscreenElement !== null));
  fitView();
});
window.addEventListener('resize', () => fitView());
// The panel's height changes with the status line's text and "Play again".
new ResizeObserver(() => {
  if (panel.offsetHeight !== fittedPanelHeight) fitView();
}).observe(panel);
fitView();
