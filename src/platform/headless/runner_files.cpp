#include "platform/headless/runner_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/headless/key_script.h"
#include "platform/raster/png_writer.h"

namespace kestora {
namespace {

// A key script larger than this is surely not one.
constexpr std::size_t kMaxScriptBytes = 64u << 20;

// The whole of `path` ("-": standard input), or nothing with a message already given.
std::optional<std::string> ReadScriptText(const std::string& path) {
  File opened;
  std::FILE* in = stdin;
  if (path != "-") {
    opened.reset(std::fopen(path.c_str(), "rb"));
    if (!opened) {
      Complain(path + ": " + std::strerror(errno));
      return std::nullopt;
    }
    in = opened.get();
  }
  std::string text;
  char chunk[65536];
  while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, in)) {
    text.append(chunk, got);
    if (text.size() > kMaxScriptBytes) {
      Complain(path + ": a key script of more than 64 MiB");
      return std::nullopt;
    }
  }
  if (std::ferror(in)) {
    Complain(path + ": cannot be read");
    return std::nullopt;
  }
  return text;
}

}  // namespace

void Complain(const std::string& message) {
  std::fprintf(stderr, "kestora-headless: %s\n", message.c_str());
}

std::optional<std::vector<KeyCode>> LoadKeys(const std::string& path) {
  const std::optional<std::string> text = ReadScriptText(path);
  if (!text) return std::nullopt;
  KeyScript script = ParseKeyScript(*text);
  if (!script.Ok()) {
    Complain(path + ": " + script.Error);
    return std::nullopt;
  }
  return std::move(script.Keys);
}

bool LineFile::Open(const std::string& path) {
  file_.reset(std::fopen(path.c_str(), "wb"));
  if (!file_) Complain(path + ": " + std::strerror(errno));
  return file_ != nullptr;
}

void LineFile::Write(std::string_view line) {
  if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size() ||
      std::fputc('\n', file_.get()) == EOF) {
    failed_ = true;
  }
}

bool LineFile::Close() {
  const bool closed = std::fclose(file_.release()) == 0;
  return closed && !failed_;
}

std::string_view GameFileAt(const std::string& folder, const std::string& path,
                            std::span<const std::string_view> names) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path output = fs::weakly_canonical(fs::absolute(path, error), error);
  for (const std::string_view name : names) {
    const fs::path file = fs::path(folder.empty() ? "." : folder) / name;
    const fs::path target = fs::weakly_canonical(fs::absolute(file, error), error);
    if ((!output.empty() && output == target) || fs::equivalent(path, file, error)) return name;
  }
  return {};
}

bool MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return true;
  Complain(path + ": " + std::strerror(errno));
  return false;
}

bool WriteShot(const std::string& folder, const char* prefix, const Frame& frame,
               std::size_t ordinal) {
  char name[48];
  std::snprintf(name, sizeof name, "/%s%06zu.png", prefix, ordinal);
  const std::string path = folder + name;
  if (WritePng(frame, path.c_str())) return true;
  Complain(path + ": cannot be written");
  return false;
}

}  // namespace kestora
