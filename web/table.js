// The page at a table (docs/tables.md), loaded by page.js once the first frame is painted: the
// WebSocket to the table on the server that serves the page, which carries the program's
// messages both ways and connects again after a loss with a growing pause (as the native link
// does); the page's part in the status line; the host's table panel with the seat and watch
// links, Copy and the seat link's QR code; "Host a table"; and "Watch" when a seat is refused.
'use strict';

const TABLE_FIRST_RETRY_MS = 50;
const TABLE_LAST_RETRY_MS = 1000;
// What the program takes from the link, in order (PageSocket, src/platform/web/page_socket.h).
const TABLE_OPENED = 0;
const TABLE_MESSAGE = 1;
const TABLE_CLOSED = 2;

const tableLink = {
  socket: null,
  happenings: [],
  waiter: null,  // ends the program's wait early
  retryMs: TABLE_FIRST_RETRY_MS,
  retry: null,
  stopped: false,
};

function tableUrl() {
  return `${location.protocol === 'https:' ? 'wss:' : 'ws:'}//${location.host}/table`;
}

function tableHappened(kind, bytes = null) {
  tableLink.happenings.push({ kind, bytes });
  if (tableLink.waiter) tableLink.waiter();
}

function tableConnect() {
  tableLink.retry = null;
  const socket = new WebSocket(tableUrl());
  socket.binaryType = 'arraybuffer';
  tableLink.socket = socket;
  let opened = false;
  socket.addEventListener('open', () => {
    opened = true;
    tableLink.retryMs = TABLE_FIRST_RETRY_MS;
    tableHappened(TABLE_OPENED);
  });
  socket.addEventListener('message', (event) => {
    const bytes = new Uint8Array(event.data);
    tableHeard(bytes);
    tableHappened(TABLE_MESSAGE, bytes);
  });
  // A browser tells no more of a failed connection than that it failed.
  socket.addEventListener('close', (event) => {
    if (tableLink.socket !== socket) return;
    tableLink.socket = null;
    const why = opened ? 'the connection was lost' : 'no answer from the server';
    tableHappened(TABLE_CLOSED, new TextEncoder().encode(event.reason || why));
    if (tableLink.stopped) return;
    tableLink.retry = setTimeout(tableConnect, tableLink.retryMs);
    tableLink.retryMs = Math.min(tableLink.retryMs * 2, TABLE_LAST_RETRY_MS);
  });
}

Module.kestoraTable = {
  // A new link: nothing of an earlier one is kept.
  begin() {
    tableState.connecting = tableState.refusal = '';
    tableLink.stopped = false;
    tableLink.happenings = [];
    tableLink.retryMs = TABLE_FIRST_RETRY_MS;
  },
  nextSize() {
    const next = tableLink.happenings[0];
    if (!next) return -1;
    return next.bytes ? next.bytes.length : 0;
  },
  take: () => tableLink.happenings.shift(),
  // Connects at the first wait; resolves when something happens, or after `ms`.
  await(ms) {
    if (!tableLink.socket && !tableLink.retry && !tableLink.stopped) tableConnect();
    if (tableLink.happenings.length > 0) return Promise.resolve();
    return new Promise((resolve) => {
      const done = () => {
        clearTimeout(timer);
        tableLink.waiter = null;
        resolve();
      };
      const timer = setTimeout(done, ms);
      tableLink.waiter = done;
    });
  },
  // Ends the program's wait early: the player asked the speech something.
  wake() {
    if (tableLink.waiter) tableLink.waiter();
  },
  send(bytes) {
    if (tableLink.socket && tableLink.socket.readyState === WebSocket.OPEN) {
      tableLink.socket.send(bytes);
    }
  },
  allSent: () => !tableLink.socket || tableLink.socket.bufferedAmount === 0,
  reconnect() {
    if (tableLink.socket) tableLink.socket.close();
  },
  // What the program waits for on the connection, in the status line until it is connected.
  connecting(words) {
    tableState.connecting = words;
    showTableStatus();
  },
  stop() {
    tableLink.stopped = true;
    clearTimeout(tableLink.retry);
    tableLink.retry = null;
    if (tableLink.socket) tableLink.socket.close();
  },
};

// The page's part at the table, shown in the status line, from the server's messages: the welcome
// ('W', the role, the seat, the table's id and the device's token), whether the host is there
// ('P') and a refusal ('X', its reason).
const tableState = { role: '', seat: 0, hostAway: false, connecting: '', refusal: '' };
const TABLE_ROLES = { h: 'Host of a table', v: 'Watching' };

function hexOf(bytes) {
  return [...bytes].map((b) => b.toString(16).padStart(2, '0')).join('');
}

function tableRoleWords() {
  if (tableState.role === 's') return `Seat for bettor ${tableState.seat}`;
  return TABLE_ROLES[tableState.role] || '';
}

function showTableStatus() {
  if (tableState.refusal) {
    showStatus(`The table refused this page: ${tableState.refusal}`, true);
    return;
  }
  if (tableState.connecting) {
    showStatus(tableState.connecting, false);
    return;
  }
  const role = tableRoleWords();
  showStatus(tableState.hostAway && role ? `${role}. Waiting for the host` : role, false);
}

function tableHeard(bytes) {
  const kind = String.fromCharCode(bytes[0]);
  if (kind === 'W' && bytes.length >= 35) {
    tableState.role = String.fromCharCode(bytes[1]);
    tableState.seat = bytes[2];
    const table = hexOf(bytes.subarray(3, 19));
    if (tableState.role === 'h') {
      history.replaceState(null, '', `#host=${table}`);
      showTablePanel(table);
    } else if (tableState.role === 's') {
      sessionStorage.setItem(`kestora.seat.${table}`, hexOf(bytes.subarray(19, 35)));
    }
    showTableStatus();
  } else if (kind === 'P' && bytes.length >= 2) {
    tableState.hostAway = bytes[1] === 0;
    showTableStatus();
  } else if (kind === 'X') {
    tableState.refusal = new TextDecoder().decode(bytes.subarray(1));
    showTableStatus();
    if (tableRole().as === TABLE_SEAT) {
      refusedTable = tableRole().id;
      watchButton.hidden = false;
    }
  }
}

// The host's panel: the links a seat and a watcher open, Copy, and the seat link's QR code, which
// the server draws.
const tablePanel = document.createElement('section');
tablePanel.id = 'table-panel';
tablePanel.hidden = true;
tablePanel.setAttribute('aria-label', 'The table');
tablePanel.innerHTML = '<p>Seat link: <a id="table-link"></a> <button type="button" '
  + 'id="table-copy">Copy</button><br>Watch link: <a id="table-watch-link"></a></p>'
  + '<img id="table-qr" width="160" height="160" alt="QR code of the seat link">';
playAgainButton.before(tablePanel);
const seatLink = tablePanel.querySelector('#table-link');
const watchLink = tablePanel.querySelector('#table-watch-link');
// Followed here, a link would take the host's own tab away from its table: it opens another.
for (const link of [seatLink, watchLink]) {
  link.target = '_blank';
  link.rel = 'noopener';
}

function showTablePanel(table) {
  const origin = `${location.origin}/`;
  seatLink.textContent = seatLink.href = `${origin}#t=${table}`;
  watchLink.textContent = watchLink.href = `${origin}#w=${table}`;
  tablePanel.querySelector('#table-qr').src = `/qr.svg?link=${encodeURIComponent(seatLink.href)}`;
  tablePanel.hidden = false;
  fitView();
}

tablePanel.querySelector('#table-copy').addEventListener('click', async () => {
  try {
    await navigator.clipboard.writeText(seatLink.textContent);
    notify('Seat link copied');
  } catch {
    notify('The seat link could not be copied: select it and copy it');
  }
});

// "Host a table": the next card is the host's of a new table; a card in progress is ended first,
// when the player agrees.
const hostButton = document.createElement('a');
hostButton.href = '#host';
hostButton.id = 'host-table';
hostButton.setAttribute('role', 'button');
hostButton.textContent = 'Host a table';
document.querySelector('nav').append(' · ', hostButton);
// A link in the line of links, which Enter follows; as a button, Space presses it too.
hostButton.addEventListener('keydown', (event) => {
  if (event.key !== ' ') return;
  event.preventDefault();
  hostButton.click();
});

hostButton.addEventListener('click', async (event) => {
  event.preventDefault();
  if (tableRole().as === TABLE_HOST && cardRunning) return;
  if (cardRunning && !await ask('A card is in progress. End it and start a new card as the host '
                                + 'of a table?', 'Host a table', 'Keep playing')) {
    return;
  }
  history.replaceState(null, '', '#host');
  if (cardRunning) {
    abandonRunningCard();
  } else {
    playAgainButton.click();
  }
});

// A refused seat may watch the table instead: the one it asked for, kept here, as the card's end
// takes the table off the page's address.
let refusedTable = '';
const watchButton = document.createElement('button');
watchButton.type = 'button';
watchButton.id = 'watch-table';
watchButton.textContent = 'Watch';
watchButton.hidden = true;
statusLine.after(watchButton);
watchButton.addEventListener('click', () => {
  location.hash = `#w=${refusedTable}`;
});
