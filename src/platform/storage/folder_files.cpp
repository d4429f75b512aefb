#include "platform/storage/folder_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

constexpr int kMaxLinks = 40;  // as the kernel allows in one path
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::string_view kLockSuffix = ".lock";
constexpr int kRandomLetters = 8;

// Retries a call that a signal interrupted.
template <typename Call>
auto Retrying(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

std::string DescribeFolder(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path absolute = folder.empty() ? std::filesystem::current_path(error)
                                                        : std::filesystem::absolute(folder, error);
  if (error) return folder.empty() ? "the working folder" : "the folder " + folder;
  std::string path = absolute.lexically_normal().string();
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return "the folder " + path;
}

std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A new file of a unique name "<target>.tmp-XXXXXXXX", created exclusively, so that no other
// run can hold the same name. Returns its descriptor, or -1 with errno set.
int CreateTemporary(const FilePath& target, FilePath& temporary) {
  constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kRandomLetters];
    if (getentropy(random, sizeof random) != 0) return -1;
    char letters[kRandomLetters];
    for (int i = 0; i < kRandomLetters; ++i) letters[i] = kLetters[random[i] % kLetters.size()];
    temporary = FilePath();
    if (!temporary.Append(target.View()) || !temporary.Append(kTemporaryMark) ||
        !temporary.Append(std::string_view(letters, sizeof letters))) {
      errno = ENAMETOOLONG;
      return -1;
    }
    const int fd = Retrying([&] {
      return open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    });
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Fills the temporary file: content, the old file's permission bits when there is one, flushed
// to disk. Returns 0 or errno.
int FillTemporary(int fd, std::string_view content, const struct stat* old) {
  int error = WriteAll(fd, content);
  if (error == 0 && old != nullptr && fchmod(fd, old->st_mode & 07777) != 0) error = errno;
  if (error == 0 && fsync(fd) != 0) error = errno;
  return error;
}

// Calls `visit` with the name of every entry of the folder `path`. With glibc the entries are
// read into a buffer on the stack (opendir would allocate one), so a save allocates nothing.
template <typename Visit>
void ForEachName(const char* path, Visit visit) {
#ifdef __GLIBC__
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  alignas(dirent64) char buffer[4096];
  for (ssize_t got; (got = getdents64(fd, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      visit(std::string_view(entry->d_name));
      at += entry->d_reclen;
    }
  }
  close(fd);
#else
  DIR* dir = opendir(path);
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) visit(std::string_view(entry->d_name));
  closedir(dir);
#endif
}

// Removes "<target>.tmp-XXXXXXXX" files that no live save holds: a save holds its temporary
// file locked until it is renamed, so one that can be locked was left by a killed save.
void ClearStaleTemporaries(const FilePath& target) {
  const std::string_view folder = target.Folder();
  FilePath folder_path;
  if (!folder_path.Append(folder.empty() ? "." : folder)) return;
  const std::string_view base = BaseName(target.View());
  ForEachName(folder_path.c_str(), [&](std::string_view name) {
    if (name.size() != base.size() + kTemporaryMark.size() + kRandomLetters ||
        name.substr(0, base.size()) != base ||
        name.substr(base.size(), kTemporaryMark.size()) != kTemporaryMark) {
      return;
    }
    FilePath stale;
    if (!stale.Append(folder) || !stale.Append(name)) return;
    const int fd = open(stale.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      unlink(stale.c_str());
    }
    close(fd);
  });
}

}  // namespace

FolderFiles::FolderFiles(std::string folder) : FolderFiles(folder, DescribeFolder(folder)) {}

FolderFiles::FolderFiles(std::string folder, std::string where)
    : folder_(std::move(folder)), where_(std::move(where)) {}

FolderFiles::~FolderFiles() {
  CloseReading();
  EndUpdate();
}

bool FilePath::Append(std::string_view s) {
  if (s.size() >= sizeof chars_ - length_) return false;
  std::memcpy(chars_ + length_, s.data(), s.size());
  length_ += s.size();
  chars_[length_] = '\0';
  return true;
}

std::string_view FilePath::Folder() const {
  const std::string_view path = View();
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

int FolderFiles::TargetOf(std::string_view name, FilePath& target) const {
  target = FilePath();
  const bool in_folder =
      folder_.empty() || (target.Append(folder_) && (folder_.back() == '/' || target.Append("/")));
  if (!in_folder || !target.Append(name)) return ENAMETOOLONG;
  for (int links = 0; links <= kMaxLinks; ++links) {
    char link[PATH_MAX];
    const ssize_t length = readlink(target.c_str(), link, sizeof link);
    if (length < 0) return errno == EINVAL || errno == ENOENT ? 0 : errno;  // not a link: done
    if (static_cast<std::size_t>(length) == sizeof link) return ENAMETOOLONG;
    const std::string_view points_to(link, static_cast<std::size_t>(length));
    FilePath next;
    if ((points_to.front() != '/' && !next.Append(target.Folder())) || !next.Append(points_to))
      return ENAMETOOLONG;
    target = next;
  }
  return ELOOP;
}

int FolderFiles::OpenForReading(std::string_view name) {
  CloseReading();
  FilePath path;
  if (const int error = TargetOf(name, path); error != 0) return error;
  // Non-blocking, so a FIFO in place of the file cannot hang the run; only a regular file is read.
  reading_fd_ = Retrying([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); });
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
    const ssize_t got = Retrying([&] { return read(reading_fd_, buffer_, sizeof buffer_); });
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

// Makes the rename itself durable. The new file is already in place; a failure here only means
// a crash in the next moments could bring the old one back, so it is not reported.
void FolderFiles::FlushFolder(const FilePath& target) const {
  FilePath folder;
  if (!folder.Append(target.Folder().empty() ? "." : target.Folder())) return;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

int FolderFiles::ReplaceFile(std::string_view name, std::string_view content) {
  FilePath target, temporary;
  if (const int error = TargetOf(name, target); error != 0) return error;
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return errno;
  // A file the user may not write in place is not replaced either (a rename would bypass its
  // permission bits).
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) return errno;
  flock(fd, LOCK_EX);  // marks the temporary file as held by a live save until it is renamed
  int error = FillTemporary(fd, content, exists ? &old : nullptr);
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) unlink(temporary.c_str());
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0) FlushFolder(target);
  return error;
}

int FolderFiles::BeginUpdate(std::string_view name) {
  if (locks_held_ == std::size(locks_)) return EDEADLK;
  FilePath target;
  if (const int error = TargetOf(name, target); error != 0) return error;
  Lock& lock = locks_[locks_held_];
  lock.Path = FilePath();
  if (!lock.Path.Append(target.View()) || !lock.Path.Append(kLockSuffix)) return ENAMETOOLONG;
  // The lock file is removed when an update ends, so a lock taken on a file that has been
  // removed meanwhile is no lock: try again on the one now in its place.
  for (;;) {
    const int fd = Retrying(
        [&] { return open(lock.Path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666); });
    if (fd < 0) return errno;
    struct stat locked {
    }, current{};
    if (Retrying([&] { return flock(fd, LOCK_EX); }) != 0) {
      const int error = errno;
      close(fd);
      return error;
    }
    if (fstat(fd, &locked) == 0 && stat(lock.Path.c_str(), &current) == 0 &&
        locked.st_dev == current.st_dev && locked.st_ino == current.st_ino) {
      lock.Fd = fd;
      break;
    }
    close(fd);
  }
  ++locks_held_;
  ClearStaleTemporaries(target);
  return 0;
}

void FolderFiles::EndUpdate() {
  for (; locks_held_ > 0; --locks_held_) {
    Lock& lock = locks_[locks_held_ - 1];
    unlink(lock.Path.c_str());
    close(lock.Fd);
    lock.Fd = -1;
  }
}

}  // namespace kestora
