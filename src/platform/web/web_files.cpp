#include "platform/web/web_files.h"

#include <emscripten.h>

#include <cerrno>

namespace kestora {
namespace {

// clang-format off
// Starts the mount once the frame on the canvas has been painted (or soon, where the page is not
// painted); the mounting promise resolves with 1 when IndexedDB keeps the files.
EM_JS(void, page_begin_mount, (const char* folder, const char* journal_folder,
                              const char* fresh_players), {
  if (Module.kestoraMount) return;
  const dir = UTF8ToString(folder);
  const fresh = UTF8ToString(fresh_players);
  const painted = new Promise(done => {
    requestAnimationFrame(() => setTimeout(done, 0));
    setTimeout(done, 100);
  });
  // Each folder is synced alone: a sync of every mount would carry one folder's stale copy over
  // what another tab has stored since (IDBFS writes whatever differs, in the direction asked).
  // A browser without IndexedDB at all (IDBFS would abort the program) gets folders in memory,
  // whose syncs fail, as where IndexedDB refuses to open.
  const stored = typeof indexedDB !== 'undefined' && indexedDB !== null;
  Module.kestoraSyncFolder = (folder, populate) => new Promise(done => {
    if (!stored) return done(false);
    IDBFS.syncfs(FS.lookupPath(folder).node.mount, populate, error => done(!error));
  });
  const journal = UTF8ToString(journal_folder);
  Module.kestoraMount = painted.then(() => {
    for (const folder of [dir, journal]) {
      FS.mkdir(folder);
      if (stored) FS.mount(IDBFS, {}, folder);
    }
    return Promise.all([dir, journal].map(folder => Module.kestoraSyncFolder(folder, true)));
  }).then(loads => loads.every(Boolean)).then(loaded => {
    const players = dir + '/players.kst';
    if (FS.analyzePath(players).exists) return loaded;
    FS.writeFile(players, FS.readFile(fresh));
    // Stored at once where IndexedDB keeps files: a later fresh read would take it away again.
    return loaded ? Module.kestoraSyncFolder(dir, false).then(() => loaded) : loaded;
  }).then(loaded => {
    if (!loaded) Module.kestoraStorageUnavailable();
    Module.kestoraFilesReady();
    return loaded ? 1 : 0;
  });
});
EM_ASYNC_JS(int, page_await_mount, (), { return await Module.kestoraMount; });
// Writes a mounted folder's files to IndexedDB; resolves with 1 when that worked.
EM_ASYNC_JS(int, page_sync_folder, (const char* folder), {
  return await Module.kestoraSyncFolder(UTF8ToString(folder), false) ? 1 : 0;
});
// The page's lock on the data files (web/page.js); resolves with 0, or EIO when the folder could
// not be loaded again from IndexedDB (the lock is then given back).
EM_ASYNC_JS(int, page_begin_update, (const char* name, int synced), {
  return await Module.kestoraBeginUpdate(UTF8ToString(name), synced !== 0);
});
EM_JS(void, page_end_update, (), { Module.kestoraEndUpdate(); });
// clang-format on

}  // namespace

void BeginMountingDataFolder() {
  page_begin_mount(std::string(kDataFolder).c_str(), std::string(kJournalFolder).c_str(),
                   std::string(kFreshPlayersFile).c_str());
}

void WebFiles::EnsureMounted() {
  if (!on_storage_ || mounted_) return;
  BeginMountingDataFolder();
  synced_ = page_await_mount() != 0;
  mounted_ = true;
}

int WebFiles::OpenForReading(std::string_view name) {
  EnsureMounted();
  return folder_.OpenForReading(name);
}

bool SyncFolder(std::string_view folder) {
  return page_sync_folder(std::string(folder).c_str()) != 0;
}

int WebFiles::ReplaceFile(std::string_view name, std::string_view content) {
  EnsureMounted();
  if (const int error = folder_.ReplaceFile(name, content); error != 0) return error;
  if (!synced_) return 0;
  return SyncFolder(kDataFolder) ? 0 : EIO;
}

int WebFiles::BeginUpdate(std::string_view name) {
  // The page's one lock covers both files: the second update of a card's save holds it already.
  if (updates_ > 0) return ++updates_, 0;
  if (page_begin_update(std::string(name).c_str(), synced_ ? 1 : 0) != 0) return EIO;
  updates_ = 1;
  return 0;
}

void WebFiles::EndUpdate() {
  if (updates_ == 0) return;
  updates_ = 0;
  page_end_update();
}

}  // namespace kestora
