#include "platform/shared/folder_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <utility>

namespace kestora {

int WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

namespace {

std::string DescribeFolder(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path absolute = folder.empty() ? std::filesystem::current_path(error)
                                                        : std::filesystem::absolute(folder, error);
  if (error) return folder.empty() ? "the working folder" : "the folder " + folder;
  std::string path = absolute.lexically_normal().string();
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return "the folder " + path;
}

}  // namespace

FolderFiles::FolderFiles(std::string folder)
    : folder_(std::move(folder)), where_(DescribeFolder(folder_)) {}

FolderFiles::~FolderFiles() {
  CloseReading();
}

bool FilePath::Append(std::string_view s) {
  if (s.size() >= sizeof chars_ - length_) return false;
  std::memcpy(chars_ + length_, s.data(), s.size());
  length_ += s.size();
  chars_[length_] = '\0';
  return true;
}

bool FilePath::AppendNumber(long n) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  return Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

bool FolderFiles::PathOf(std::string_view name, FilePath& path) const {
  if (folder_.empty()) return path.Append(name);
  return path.Append(folder_) && (folder_.back() == '/' || path.Append("/")) && path.Append(name);
}

int FolderFiles::OpenForReading(std::string_view name) {
  CloseReading();
  FilePath path;
  if (!PathOf(name, path)) return ENAMETOOLONG;
  // Non-blocking, so a FIFO in place of the file cannot hang the run; only a regular file is read.
  do {
    reading_fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (reading_fd_ < 0 && errno == EINTR);
  if (reading_fd_ < 0) return errno;
  struct stat info {};
  if (fstat(reading_fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    CloseReading();
    return error;
  }
  fcntl(reading_fd_, F_SETFL, fcntl(reading_fd_, F_GETFL) & ~O_NONBLOCK);
  return 0;
}

int FolderFiles::ReadByte() {
  if (reading_fd_ < 0 || read_error_ != 0) return -1;
  if (position_ == buffered_) {
    ssize_t got;
    do {
      got = read(reading_fd_, buffer_, sizeof buffer_);
    } while (got < 0 && errno == EINTR);
    if (got < 0) read_error_ = errno;
    if (got <= 0) return -1;
    buffered_ = static_cast<std::size_t>(got);
    position_ = 0;
  }
  return buffer_[position_++];
}

void FolderFiles::CloseReading() {
  if (reading_fd_ >= 0) close(reading_fd_);
  reading_fd_ = -1;
  buffered_ = position_ = 0;
  read_error_ = 0;
}

int FolderFiles::WriteTemporary(const FilePath& path, std::string_view content) const {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int error = WriteAll(fd, content);
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  return error;
}

// Makes the rename itself durable. The new file is already in place; a failure here only means
// a crash in the next moments could bring the old one back, so it is not reported.
void FolderFiles::FlushFolder() const {
  const int fd = open(folder_.empty() ? "." : folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

int FolderFiles::ReplaceFile(std::string_view name, std::string_view content) {
  FilePath path, temporary;
  // One temporary name per process; a leftover from an earlier crashed run of the same id is
  // removed first.
  if (!PathOf(name, path) || !PathOf(name, temporary) || !temporary.Append(".tmp") ||
      !temporary.AppendNumber(getpid()))
    return ENAMETOOLONG;
  unlink(temporary.c_str());
  int error = WriteTemporary(temporary, content);
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return error;
  }
  FlushFolder();
  return 0;
}

}  // namespace kestora
