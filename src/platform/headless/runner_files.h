#pragma once
// The files kestora-headless reads and writes besides the game's own: the key script, the
// transcript and speech files, and the screenshots. Each failure is reported on stderr as it
// happens.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/raster/frame.h"

namespace kestora {

// Writes "kestora-headless: <message>" on stderr.
void Complain(const std::string& message);

// The keys of the script at `path` ("-": standard input), or nothing with a message given.
std::optional<std::vector<KeyCode>> LoadKeys(const std::string& path);

// A FILE that closes itself.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Writes the transcript or the speech line by line; remembers a failed write for the exit code.
class LineFile {
 public:
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  void Write(std::string_view line);
  // Closes the file; false when any line was lost.
  bool Close();

 private:
  File file_;
  bool failed_ = false;
};

// The one of `names`, files of the folder `folder` ("" the current one), that `path` names: the
// same path once links are followed, or the same file. Empty when it is none of them.
std::string_view GameFileAt(const std::string& folder, const std::string& path,
                            std::span<const std::string_view> names);

// Creates the folder `path` unless it exists.
bool MakeFolder(const std::string& path);

// Writes a shot as DIR/<prefix><ordinal in six digits or more>.png.
bool WriteShot(const std::string& folder, const char* prefix, const Frame& frame,
               std::size_t ordinal);

}  // namespace kestora
