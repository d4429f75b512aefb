/*
 * Keeps a journal file in one folder through a single descriptor, fd_, whose exclusive flock marks
 * the journal as in use. Load on an existing journal, or the first Append on a new one, opens fd_
 * and takes the lock; Truncate, Remove and further Append calls work on that same descriptor.
 * Closing it gives up the lock too, so Load and SetAside start from Close. The methods that return
 * int give 0 or an errno value.
 */
#include "platform/shared/folder_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/shared/folder_files.h"

namespace kestora {
namespace {

// Far beyond the longest card (14 games of keys come to a few hundred kilobytes).
constexpr off_t kMaxJournalBytes = 64 << 20;

// Opens `path` and takes its lock; returns the descriptor, or -1 with errno set.
int OpenLocked(const std::string& path, int flags) {
  int fd;
  do {
    // O_NOFOLLOW refuses a symbolic link as the last path component, and O_NONBLOCK keeps a FIFO
    // of that name from hanging the open.
    fd = open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close may overwrite errno, so the reason flock failed is saved across it.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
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
    // The file became shorter after fstat; the resize below drops the unread, zero-filled tail.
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
  // A shared lock is refused only while another descriptor holds the exclusive one, including this
  // object's own fd_.
  const bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return locked;
}

int FolderJournal::Load(std::string& bytes) {
  Close();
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
  Close();
  for (int n = 1; n < 1000; ++n) {
    const std::string candidate = std::string(kJournalName) + "." + std::to_string(n);
    const std::string path = folder_ + "/" + candidate;
    struct stat info {};
    // rename would replace an existing file, so taken numbers are skipped; with .1 and .2 present
    // the journal becomes .3.
    if (lstat(path.c_str(), &info) == 0) continue;
    if (rename(path_.c_str(), path.c_str()) != 0) return errno;
    name = candidate;
    return 0;
  }
  return EEXIST;
}

int FolderJournal::Truncate(std::size_t length) {
  if (ftruncate(fd_, static_cast<off_t>(length)) != 0 || fdatasync(fd_) != 0) return errno;
  return 0;
}

int FolderJournal::Append(const std::uint8_t* bytes, std::size_t size) {
  // Without a descriptor the journal must not exist yet: O_EXCL makes this fail with EEXIST
  // instead of adding to a journal that was never loaded.
  const bool creating = fd_ < 0;
  if (creating) {
    fd_ = OpenLocked(path_, O_WRONLY | O_CREAT | O_EXCL | O_APPEND);
    if (fd_ < 0) return errno;
  }
  int error = WriteAll(fd_, std::string_view(reinterpret_cast<const char*>(bytes), size));
  if (error == 0 && fdatasync(fd_) != 0) error = errno;
  if (error == 0 && creating) {
    // The new name itself must survive a power cut too.
    const int folder = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      fsync(folder);
      close(folder);
    }
  }
  return error;
}

void FolderJournal::Remove() {
  if (fd_ < 0) return;
  // The name goes while the lock is still held.
  unlink(path_.c_str());
  Close();
}

}  // namespace kestora
