#pragma once
// The data files in the browser: a folder of emscripten's file system mounted on the page's
// IndexedDB (IDBFS), so the files outlive the page. Files are read and replaced as on disk, and
// every replaced file reaches IndexedDB before the game goes on. Other tabs of the page share that
// IndexedDB: an update holds the page's Web Lock on the data files and starts from what
// IndexedDB holds now, so no tab writes back files another has changed meanwhile.
#include <string>
#include <string_view>

#include "platform/storage/folder_files.h"

namespace kestora {

// The folder mounted on IndexedDB, and the file a fresh page starts with when it holds none.
constexpr std::string_view kDataFolder = "/kestora";
constexpr std::string_view kFreshPlayersFile = "/fresh/players.kst";
// The card's journal has a folder and an IndexedDB database of its own, so the sync of every key
// read never writes this tab's copies of the data files over what another tab has saved.
constexpr std::string_view kJournalFolder = "/kestora-journal";

// Starts mounting kDataFolder and kJournalFolder on IndexedDB once the page has painted its frame,
// without waiting for it: the title is on screen before the storage is opened. The mount loads what
// IndexedDB kept, copies the fresh players file in when none was kept, and tells the page whether
// the browser keeps the files (without storage they last one visit). Does nothing the second time.
void BeginMountingDataFolder();

// Writes what changed in one mounted folder (kDataFolder or kJournalFolder) to IndexedDB, and
// nothing of the other; false when that failed.
bool SyncFolder(std::string_view folder);

class WebFiles : public DataFiles {
 public:
  // `on_storage`: the folder is kDataFolder, mounted on IndexedDB; the first file read or written
  // waits for the mount, and every replaced file is then synced there (when the browser keeps
  // files at all; else a save only has to reach the folder). Otherwise a folder in memory.
  WebFiles(std::string_view folder, bool on_storage)
      : folder_(std::string(folder), std::string(kWhere)), on_storage_(on_storage) {}

  int OpenForReading(std::string_view name) override;
  int ReadByte() override { return folder_.ReadByte(); }
  int ReadError() const override { return folder_.ReadError(); }
  void CloseReading() override { folder_.CloseReading(); }
  // Replaces the file as FolderFiles does, then syncs IndexedDB when synced; EIO when that sync
  // failed.
  // emscripten's fsync already syncs an IDBFS folder, but FolderFiles does not report a failed
  // fsync of the folder after the rename, so this last sync is the one whose failure is seen.
  int ReplaceFile(std::string_view name, std::string_view content) override;
  std::string_view Where() const override { return kWhere; }
  // Whether replaced files reach IndexedDB: the browser keeps files, and the folder is mounted.
  bool Kept() const { return synced_; }
  // Takes the Web Lock on the data files (waiting while another tab, or an upload, holds it),
  // then, when synced, loads the folder from IndexedDB again. EIO when that load failed.
  int BeginUpdate(std::string_view name) override;
  void EndUpdate() override;

 private:
  // The folder's description, given to FolderFiles: the absolute path it would work out needs
  // std::filesystem, which the page need not download for a name the player never sees.
  static constexpr std::string_view kWhere = "this browser's storage";

  // Waits, the first time, for the mount BeginMountingDataFolder started (starting it if need be).
  void EnsureMounted();

  FolderFiles folder_;
  bool on_storage_;
  bool mounted_ = false;
  bool synced_ = false;
  int updates_ = 0;  // updates held under the page's lock
};

}  // namespace kestora
