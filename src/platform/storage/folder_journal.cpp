#include "platform/storage/folder_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>

#include "platform/storage/folder_files.h"
#include "platform/storage/journal_format.h"

namespace kestora {
namespace {

// Far beyond the longest card (14 games of keys come to a few hundred kilobytes).
constexpr off_t kMaxJournalBytes = 64 << 20;

// Opens `path` and takes its lock; returns the descriptor, or -1 with errno set.
int OpenLocked(const std::string& path, int flags) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// A new journal is made without a name, locked and given its first bytes, and only then linked
// under its name: a card starting beside it never finds it unlocked or empty, which it would take
// for a cut-off or damaged journal. Returns -1 where the file system makes no nameless files.
int OpenNamelessLocked(const std::string& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Gives the nameless file `fd` the name `path`; EEXIST when another card's journal has it.
int LinkAt(int fd, const std::string& path) {
  constexpr std::string_view kFds = "/proc/self/fd/";
  char self[kFds.size() + 12] = {};
  kFds.copy(self, kFds.size());
  std::to_chars(self + kFds.size(), self + sizeof self - 1, fd);
  return linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int WriteAndSync(int fd, std::span<const std::string_view> pieces) {
  for (const std::string_view piece : pieces) {
    if (const int error = WriteAll(fd, piece)) return error;
  }
  return fdatasync(fd) == 0 ? 0 : errno;
}

// Which file stands at `path` (nothing: st_ino 0).
struct stat FileAt(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) info.st_ino = 0;
  return info;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_ino != 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Gives the file at `from` the name `to` unless `to` exists: EEXIST then. A hard link is taken
// exclusively; where the file system has none, the name is checked first.
int MoveToFreeName(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0 ? 0 : errno;
  if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  struct stat info {};
  if (lstat(to.c_str(), &info) == 0) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int ReadAll(int fd, std::string& bytes) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  if (info.st_size > kMaxJournalBytes) return EFBIG;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return 0;
}

}  // namespace

FolderJournal::FolderJournal(const std::string& folder)
    : folder_(folder.empty() ? "." : folder), path_(folder_ + "/" + std::string(kJournalName)) {}

FolderJournal::~FolderJournal() {
  Close();
}

void FolderJournal::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool FolderJournal::Present() const {
  struct stat info {};
  return lstat(path_.c_str(), &info) == 0;
}

bool FolderJournal::InUse() const {
  const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  const bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return locked;
}

bool FolderJournal::Committed() const {
  const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  std::string bytes;
  const bool read = ReadAll(fd, bytes) == 0;
  close(fd);
  return read && ReadJournal(bytes).Verdict == JournalVerdict::kCommitted;
}

int FolderJournal::Load(std::string& bytes) {
  Close();
  found_ = FileAt(path_);
  fd_ = OpenLocked(path_, O_RDWR | O_APPEND);
  if (fd_ < 0) {
    // A journal this user may not write is still set aside, so try it for reading alone.
    if (errno != EACCES) return errno;
    fd_ = OpenLocked(path_, O_RDONLY);
    if (fd_ < 0) return errno;
    Close();
    return EACCES;
  }
  const int error = ReadAll(fd_, bytes);
  if (error != 0) Close();
  return error;
}

int FolderJournal::SetAside(std::string& name) {
  // The journal stays locked until it is moved, so no card takes it up meanwhile; and only the
  // file Load found is moved, never a journal another card has made since.
  struct stat loaded = found_;
  if (fd_ >= 0 && fstat(fd_, &loaded) != 0) loaded.st_ino = 0;
  int error = SameFile(loaded, FileAt(path_)) ? EEXIST : ENOENT;
  for (int n = 1; n < 1000 && error == EEXIST; ++n) {
    const std::string candidate = std::string(kJournalName) + "." + std::to_string(n);
    error = MoveToFreeName(path_, folder_ + "/" + candidate);
    if (error == 0) name = candidate;
  }
  Close();
  return error;
}

int FolderJournal::Truncate(std::size_t length) {
  if (ftruncate(fd_, static_cast<off_t>(length)) != 0 || fdatasync(fd_) != 0) return errno;
  return 0;
}

int FolderJournal::Append(std::span<const std::string_view> pieces) {
  return fd_ < 0 ? Create(pieces) : WriteAndSync(fd_, pieces);
}

int FolderJournal::Create(std::span<const std::string_view> first_bytes) {
  if (const int fd = OpenNamelessLocked(folder_); fd >= 0) {
    int error = WriteAndSync(fd, first_bytes);
    if (error == 0) error = LinkAt(fd, path_);
    if (error == 0) return Created(fd);
    close(fd);
    // Without /proc to link through, the journal is made as below.
    if (error != ENOENT) return error;
  }
  // Where the folder's file system makes no nameless files, the name comes first and the lock a
  // moment later.
  const int fd = OpenLocked(path_, O_WRONLY | O_CREAT | O_EXCL | O_APPEND);
  if (fd < 0) return errno;
  if (const int error = WriteAndSync(fd, first_bytes)) {
    unlink(path_.c_str());
    close(fd);
    return error;
  }
  return Created(fd);
}

int FolderJournal::Created(int fd) {
  fd_ = fd;
  // The new name itself must survive a power cut too.
  const int folder = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return 0;
}

void FolderJournal::Remove() {
  if (fd_ < 0) return;
  unlink(path_.c_str());
  Close();
}

}  // namespace kestora
