#include "platform/web/web_files.h"

#include <emscripten.h>

#include <cerrno>

namespace kestora {
namespace {

// clang-format off
EM_ASYNC_JS(int, page_mount_data_folder, (const char* folder, const char* fresh_players), {
  const dir = UTF8ToString(folder);
  const players = dir + '/players.kst';
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  const loaded = await new Promise(done => FS.syncfs(true, error => done(!error)));
  if (!FS.analyzePath(players).exists) {
    FS.writeFile(players, FS.readFile(UTF8ToString(fresh_players)));
  }
  return loaded ? 1 : 0;
});
// Writes the mounted folder's files to IndexedDB; resolves with 1 when that worked.
EM_ASYNC_JS(int, page_sync_data_folder, (), {
  return await new Promise(done => FS.syncfs(false, error => done(error ? 0 : 1)));
});
// clang-format on

}  // namespace

bool MountDataFolder() {
  return page_mount_data_folder(std::string(kDataFolder).c_str(),
                                std::string(kFreshPlayersFile).c_str()) != 0;
}

int WebFiles::ReplaceFile(std::string_view name, std::string_view content) {
  if (const int error = folder_.ReplaceFile(name, content); error != 0) return error;
  if (!synced_) return 0;
  return page_sync_data_folder() != 0 ? 0 : EIO;
}

}  // namespace kestora
