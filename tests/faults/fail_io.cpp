// A preloaded shim that makes one step of saving a data file fail, to prove that a failed or
// interrupted save never leaves a torn file. KESTORA_FAULT names the step:
//   create   creating the temporary file fails (EACCES)
//   write    writing it fails as on a full disk (ENOSPC)
//   fsync    flushing it fails (EIO)
//   rename   renaming it over the old file fails (EXDEV)
//   kill     the process is killed by SIGKILL between the write and the rename
//   read     reading fails (EIO) once KESTORA_FAULT_AFTER bytes (default 100) have been read
//   slow     every write waits 100 ms first, so that saves of two runs overlap
//   killat   the process is killed by SIGKILL at the KESTORA_KILL_AT-th call counted, before it
//            is made
// Only files whose paths contain KESTORA_FAULT_FILE (default ".kst") are affected. Whatever the
// fault, every call to open, close, read, write, fsync, fdatasync, ftruncate, fchmod, flock,
// rename, link, linkat, unlink and getdents64 is counted from 1, on any file, and with
// KESTORA_FAULT_LOG set each is written there as a line "<number> <call> <file name>".
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool FaultIs(const char* step) {
  const char* fault = std::getenv("KESTORA_FAULT");
  return fault != nullptr && std::strcmp(fault, step) == 0;
}

bool IsDataFile(const char* path) {
  const char* file = std::getenv("KESTORA_FAULT_FILE");
  return path != nullptr && std::strstr(path, file != nullptr ? file : ".kst") != nullptr;
}

// Descriptors of data files opened for writing, so write and fsync know which calls to fail,
// and the bytes read so far from those opened for reading.
constexpr int kMaxTracked = 64;
bool tracked[kMaxTracked];
bool reading[kMaxTracked];
long bytes_read[kMaxTracked];

long ReadLimit() {
  const char* after = std::getenv("KESTORA_FAULT_AFTER");
  return after != nullptr ? std::atol(after) : 100;
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The file names of open descriptors, for the log.
char names[kMaxTracked][64];
long calls = 0;
int log_fd = -1;

const char* BaseName(const char* path) {
  const char* slash = path != nullptr ? std::strrchr(path, '/') : nullptr;
  return slash != nullptr ? slash + 1 : (path != nullptr ? path : "?");
}

const char* NameOf(int fd) {
  return fd >= 0 && fd < kMaxTracked && names[fd][0] != '\0' ? names[fd] : "?";
}

// Counts a call of `op` on `file`: logs it, and kills the process when it is the one asked for.
void Count(const char* op, const char* file) {
  ++calls;
  if (FaultIs("killat")) {
    const char* at = std::getenv("KESTORA_KILL_AT");
    if (at != nullptr && std::atol(at) == calls) raise(SIGKILL);
  }
  const char* log = std::getenv("KESTORA_FAULT_LOG");
  if (log == nullptr) return;
  if (log_fd < 0) {
    log_fd = Next<int (*)(const char*, int, ...)>("open")(
        log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  }
  char line[128];
  const int length = std::snprintf(line, sizeof line, "%ld %s %s\n", calls, op, file);
  if (log_fd >= 0 && length > 0) {
    Next<ssize_t (*)(int, const void*, size_t)>("write")(log_fd, line, static_cast<size_t>(length));
  }
}

// Whether open takes a mode: it creates a file, named or not.
bool TakesMode(int flags) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (TakesMode(flags)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  Count("open", BaseName(path));
  const bool writing = (flags & (O_WRONLY | O_RDWR)) != 0 && IsDataFile(path);
  if (writing && FaultIs("create")) {
    errno = EACCES;
    return -1;
  }
  const int fd = Next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
  if (fd >= 0 && fd < kMaxTracked) {
    tracked[fd] = writing;
    reading[fd] = !writing && IsDataFile(path);
    bytes_read[fd] = 0;
    std::snprintf(names[fd], sizeof names[fd], "%s", BaseName(path));
  }
  return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (TakesMode(flags)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  return open(path, flags, mode);
}

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  Count("write", NameOf(fd));
  if (fd >= 0 && fd < kMaxTracked && tracked[fd] && FaultIs("write")) {
    errno = ENOSPC;
    return -1;
  }
  if (fd >= 0 && fd < kMaxTracked && tracked[fd] && FaultIs("slow")) usleep(100000);
  return Next<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
}

extern "C" ssize_t read(int fd, void* data, size_t size) {
  Count("read", NameOf(fd));
  if (fd >= 0 && fd < kMaxTracked && reading[fd] && FaultIs("read")) {
    const long left = ReadLimit() - bytes_read[fd];
    if (left <= 0) {
      errno = EIO;
      return -1;
    }
    if (size > static_cast<size_t>(left)) size = static_cast<size_t>(left);
  }
  const ssize_t got = Next<ssize_t (*)(int, void*, size_t)>("read")(fd, data, size);
  if (got > 0 && fd >= 0 && fd < kMaxTracked) bytes_read[fd] += got;
  return got;
}

extern "C" int fsync(int fd) {
  Count("fsync", NameOf(fd));
  if (fd >= 0 && fd < kMaxTracked && tracked[fd] && FaultIs("fsync")) {
    errno = EIO;
    return -1;
  }
  return Next<int (*)(int)>("fsync")(fd);
}

extern "C" int rename(const char* from, const char* to) {
  Count("rename", BaseName(to));
  if (IsDataFile(to) && FaultIs("kill")) raise(SIGKILL);
  if (IsDataFile(to) && FaultIs("rename")) {
    errno = EXDEV;
    return -1;
  }
  return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

extern "C" int close(int fd) {
  Count("close", NameOf(fd));
  if (fd >= 0 && fd < kMaxTracked) names[fd][0] = '\0';
  return Next<int (*)(int)>("close")(fd);
}

extern "C" int fdatasync(int fd) {
  Count("fdatasync", NameOf(fd));
  return Next<int (*)(int)>("fdatasync")(fd);
}

extern "C" int ftruncate(int fd, off_t length) {
  Count("ftruncate", NameOf(fd));
  return Next<int (*)(int, off_t)>("ftruncate")(fd, length);
}

extern "C" int fchmod(int fd, mode_t mode) {
  Count("fchmod", NameOf(fd));
  return Next<int (*)(int, mode_t)>("fchmod")(fd, mode);
}

extern "C" int flock(int fd, int operation) {
  Count("flock", NameOf(fd));
  return Next<int (*)(int, int)>("flock")(fd, operation);
}

extern "C" int link(const char* from, const char* to) {
  Count("link", BaseName(to));
  return Next<int (*)(const char*, const char*)>("link")(from, to);
}

extern "C" int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  Count("linkat", BaseName(to));
  // A nameless file linked through /proc/self/fd/N is logged by its new name from here on.
  constexpr char kFds[] = "/proc/self/fd/";
  if (std::strncmp(from, kFds, sizeof kFds - 1) == 0) {
    const int fd = std::atoi(from + sizeof kFds - 1);
    if (fd >= 0 && fd < kMaxTracked) std::snprintf(names[fd], sizeof names[fd], "%s", BaseName(to));
  }
  return Next<int (*)(int, const char*, int, const char*, int)>("linkat")(from_dir, from, to_dir,
                                                                          to, flags);
}

extern "C" int unlink(const char* path) {
  Count("unlink", BaseName(path));
  return Next<int (*)(const char*)>("unlink")(path);
}

extern "C" ssize_t getdents64(int fd, void* buffer, size_t length) {
  Count("getdents64", NameOf(fd));
  return Next<ssize_t (*)(int, void*, size_t)>("getdents64")(fd, buffer, length);
}
