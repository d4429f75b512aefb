#pragma once
// The journal as a file beside the data files (the window and headless binaries). The file is
// locked while its card runs, so a second card started in the same folder neither resumes nor
// writes it.
#include <sys/stat.h>

#include <span>
#include <string>
#include <string_view>

#include "platform/storage/journal.h"

namespace kestora {

class FolderJournal : public JournalStore {
 public:
  // `folder` is where the data files live; "" means the current directory.
  explicit FolderJournal(const std::string& folder);
  ~FolderJournal() override;
  FolderJournal(const FolderJournal&) = delete;
  FolderJournal& operator=(const FolderJournal&) = delete;

  // Whether anything, good or bad, stands at the journal's name.
  bool Present() const;
  // Whether a card running now holds the journal (it is locked): it was not cut off.
  bool InUse() const;
  // Whether the journal ends with a commit: a card whose end was being saved, which any start
  // completes.
  bool Committed() const;
  const std::string& Path() const { return path_; }

  int Load(std::string& bytes) override;
  int SetAside(std::string& name) override;
  int Truncate(std::size_t length) override;
  int Append(std::span<const std::string_view> pieces) override;
  void Remove() override;

 private:
  void Close();
  int Create(std::span<const std::string_view> first_bytes);
  int Created(int fd);

  std::string folder_;
  std::string path_;
  int fd_ = -1;
  struct stat found_ {};  // the file Load found, even one it could not open
};

}  // namespace kestora
