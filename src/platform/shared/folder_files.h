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
  bool AppendNumber(long n);
  const char* c_str() const { return chars_; }

 private:
  char chars_[PATH_MAX] = {};
  std::size_t length_ = 0;
};

class FolderFiles : public DataFiles {
 public:
  // `folder` is where players.kst and hiscore.kst live; "" means the current directory.
  explicit FolderFiles(std::string folder);
  ~FolderFiles() override;
  FolderFiles(const FolderFiles&) = delete;
  FolderFiles& operator=(const FolderFiles&) = delete;

  int OpenForReading(std::string_view name) override;
  int ReadByte() override;
  int ReadError() const override { return read_error_; }
  void CloseReading() override;
  // Writes a temporary file beside `name`, flushes it to disk and renames it over `name`; on any
  // failure the temporary file is removed and the old file stays as it was.
  int ReplaceFile(std::string_view name, std::string_view content) override;
  // "the folder <absolute path>", the working directory's for "".
  std::string_view Where() const override { return where_; }

 private:
  // The path of `name` in the folder; false when it is too long.
  bool PathOf(std::string_view name, FilePath& path) const;
  int WriteTemporary(const FilePath& path, std::string_view content) const;
  void FlushFolder() const;

  std::string folder_;
  std::string where_;
  int reading_fd_ = -1;
  unsigned char buffer_[4096];
  std::size_t buffered_ = 0;
  std::size_t position_ = 0;
  int read_error_ = 0;
};

}  // namespace kestora
