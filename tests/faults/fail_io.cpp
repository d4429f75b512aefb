// A preloaded shim that makes one step of saving a data file fail, to prove that a failed or
// interrupted save never leaves a torn file. KESTORA_FAULT names the step:
//   create   creating the temporary file fails (EACCES)
//   write    writing it fails as on a full disk (ENOSPC)
//   fsync    flushing it fails (EIO)
//   rename   renaming it over the old file fails (EXDEV)
//   kill     the process is killed by SIGKILL between the write and the rename
//   read     reading fails (EIO) once KESTORA_FAULT_AFTER bytes (default 100) have been read
//   slow     every write waits 100 ms first, so that saves of two runs overlap
// Only files whose paths contain KESTORA_FAULT_FILE (default ".kst") are affected.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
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
  if (fd >= 0 && fd < kMaxTracked && tracked[fd] && FaultIs("write")) {
    errno = ENOSPC;
    return -1;
  }
  if (fd >= 0 && fd < kMaxTracked && tracked[fd] && FaultIs("slow")) usleep(100000);
  return Next<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
}

extern "C" ssize_t read(int fd, void* data, size_t size) {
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
  if (fd >= 0 && fd < kMaxTracked && tracked[fd] && FaultIs("fsync")) {
    errno = EIO;
    return -1;
  }
  return Next<int (*)(int)>("fsync")(fd);
}

extern "C" int rename(const char* from, const char* to) {
  if (IsDataFile(to) && FaultIs("kill")) raise(SIGKILL);
  if (IsDataFile(to) && FaultIs("rename")) {
    errno = EXDEV;
    return -1;
  }
  return Next<int (*)(const char*, const char*)>("rename")(from, to);
}
