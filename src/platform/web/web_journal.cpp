#include "platform/web/web_journal.h"

#include <emscripten.h>

#include <cerrno>

#include "platform/web/web_files.h"

namespace kestora {
namespace {

// clang-format off
// IndexedDB is brought up to date by comparing modification times in milliseconds: a journal
// appended to twice within one millisecond would keep its first sync's bytes there. So every
// change moves the time on by at least a millisecond.
EM_JS(void, page_touch_journal, (const char* path), {
  const file = UTF8ToString(path);
  if (!FS.analyzePath(file).exists) return;
  const time = Math.max(Date.now(), FS.stat(file).mtime.getTime() + 1);
  FS.utime(file, time, time);
});
// Takes the page's lock on the journal for as long as the page lives; resolves with 1 when this
// tab holds it (or the browser has no locks, and so no tab can), 0 when another tab does.
EM_ASYNC_JS(int, page_take_journal_lock, (), {
  if (!navigator.locks || Module.kestoraJournalLock) return 1;
  return await new Promise(done => {
    navigator.locks.request('kestora-journal', { ifAvailable: true }, lock => {
      if (!lock) return done(0);
      Module.kestoraJournalLock = true;
      done(1);
      return new Promise(() => {});
    });
  });
});
// clang-format on

}  // namespace

int WebJournal::Load(std::string& bytes) {
  if (page_take_journal_lock() == 0) return EWOULDBLOCK;
  held_ = true;
  return folder_.Load(bytes);
}

void WebJournal::Remove() {
  if (!held_) return;  // another tab's journal
  folder_.Remove();
  Synced(0);
}

int WebJournal::Synced(int error) {
  if (error != 0 || !files_.Kept()) return error;
  page_touch_journal(folder_.Path().c_str());
  return SyncFolder(kJournalFolder) ? 0 : EIO;
}

}  // namespace kestora
