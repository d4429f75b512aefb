#pragma once
// The data files in the browser: a folder of emscripten's file system mounted on the page's
// IndexedDB (IDBFS), so the files outlive the page. Files are read and replaced as on disk, and
// every replaced file reaches IndexedDB before the game goes on.
#include <string>
#include <string_view>

#include "platform/shared/folder_files.h"

namespace kestora {

// The folder mounted on IndexedDB, and the file a fresh page starts with when it holds none.
constexpr std::string_view kDataFolder = "/kestora";
constexpr std::string_view kFreshPlayersFile = "/fresh/players.kst";

// Mounts kDataFolder on IndexedDB and loads what it kept; copies the fresh players file in when
// none was kept. Returns false when the browser keeps nothing (the files then last one visit).
bool MountDataFolder();

class WebFiles : public DataFiles {
 public:
  // `synced`: the folder is kept in IndexedDB, so every replaced file is synced there. Without
  // storage the files last one visit, and a save only has to reach the folder.
  WebFiles(std::string_view folder, bool synced) : folder_(std::string(folder)), synced_(synced) {}

  int OpenForReading(std::string_view name) override { return folder_.OpenForReading(name); }
  int ReadByte() override { return folder_.ReadByte(); }
  int ReadError() const override { return folder_.ReadError(); }
  void CloseReading() override { folder_.CloseReading(); }
  // Replaces the file as FolderFiles does, then syncs IndexedDB when synced; EIO when that sync
  // failed.
  // emscripten's fsync already syncs an IDBFS folder, but FolderFiles does not report a failed
  // fsync of the folder after the rename, so this last sync is the one whose failure is seen.
  int ReplaceFile(std::string_view name, std::string_view content) override;
  std::string_view Where() const override { return "this browser's storage"; }
  int BeginUpdate(std::string_view name) override { return folder_.BeginUpdate(name); }
  void EndUpdate() override { folder_.EndUpdate(); }

 private:
  FolderFiles folder_;
  bool synced_;
};

}  // namespace kestora
