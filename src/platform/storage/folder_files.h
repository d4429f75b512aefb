#pragma once
// The data files as files in one folder on disk (the window and headless binaries).
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/data_files.h"

namespace kestora {

// Writes all of `content` to `fd`, resuming after partial writes and signals. Returns 0 or errno.
int WriteAll(int fd, std::string_view content);

// A file's path built in place, so saving at the end of a card does not touch the heap. A path
// that does not fit is refused, never cut.
class FilePath {
 public:
  bool Append(std::string_view s);
  const char* c_str() const { return chars_; }
  std::string_view View() const { return std::string_view(chars_, length_); }
  // The folder part, up to and including the last "/" ("" when there is none).
  std::string_view Folder() const;

 private:
  char chars_[PATH_MAX] = {};
  std::size_t length_ = 0;
};

// A data file that is a symlink is read and replaced through it: the file it points to is
// replaced in its own folder, and the link stays. Replacing keeps the old file's permission bits
// and is refused for a file the user may not write.
class FolderFiles : public DataFiles {
 public:
  // `folder` is where players.kst and hiscore.kst live; "" means the current directory. Where()
  // says "the folder <absolute path>", or `where` when given.
  explicit FolderFiles(std::string folder);
  FolderFiles(std::string folder, std::string where);
  ~FolderFiles() override;
  FolderFiles(const FolderFiles&) = delete;
  FolderFiles& operator=(const FolderFiles&) = delete;

  int OpenForReading(std::string_view name) override;
  int ReadByte() override;
  int ReadError() const override { return read_error_; }
  void CloseReading() override;
  // Writes a new temporary file of a unique name beside the file, flushes it to disk and renames
  // it over the file; on any failure the temporary file is removed and the old file stays.
  int ReplaceFile(std::string_view name, std::string_view content) override;
  std::string_view Where() const override { return where_; }
  // Locks "<file>.lock" beside the file (flock), then removes the temporary files of saves that
  // were killed before their rename. The lock files are removed again by EndUpdate.
  int BeginUpdate(std::string_view name) override;
  void EndUpdate() override;

 private:
  // The path of `name` in the folder, its symlinks followed; 0 or errno.
  int TargetOf(std::string_view name, FilePath& target) const;
  void FlushFolder(const FilePath& target) const;

  std::string folder_;
  std::string where_;
  int reading_fd_ = -1;
  unsigned char buffer_[4096];
  std::size_t buffered_ = 0;
  std::size_t position_ = 0;
  int read_error_ = 0;
  // The lock files held, one for each data file at most.
  struct Lock {
    int Fd = -1;
    FilePath Path;
  };
  Lock locks_[2];
  std::size_t locks_held_ = 0;
};

}  // namespace kestora
