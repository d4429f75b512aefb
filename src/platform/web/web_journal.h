#pragma once
// The card's journal in the browser: the journal file of FolderJournal in a folder of its own,
// mounted on an IndexedDB database of its own, so syncing it never touches the data files. Every
// change of the journal reaches IndexedDB before the game goes on, as the window's journal reaches
// the disk, so a reloaded or closed tab loses no key the game had read. One tab at a time journals:
// the first holds the page's Web Lock on the journal while it lives, and a card in another tab runs
// without one.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/storage/folder_journal.h"
#include "platform/web/web_files.h"

namespace kestora {

class WebJournal : public JournalStore {
 public:
  // The journal beside `files`, synced to IndexedDB when the browser keeps those.
  WebJournal(std::string_view folder, const WebFiles& files)
      : folder_(std::string(folder)), files_(files) {}

  // EWOULDBLOCK when another tab holds the journal.
  int Load(std::string& bytes) override;
  int SetAside(std::string& name) override { return Synced(folder_.SetAside(name)); }
  int Truncate(std::size_t length) override { return Synced(folder_.Truncate(length)); }
  int Append(std::span<const std::string_view> pieces) override {
    return Synced(folder_.Append(pieces));
  }
  void Remove() override;

 private:
  // Syncs the folder to IndexedDB after a change that returned `error` (0: it worked); returns
  // the change's error, or EIO when the sync failed.
  int Synced(int error);

  FolderJournal folder_;
  const WebFiles& files_;
  bool held_ = false;  // this tab holds the journal's lock
};

}  // namespace kestora
