#include "platform/headless/memory_files.h"

#include <cerrno>

namespace kestora {

int MemoryFiles::OpenForReading(std::string_view name) {
  if (FailOpen != 0) return FailOpen;
  const auto found = Files.find(name);
  if (found == Files.end()) return ENOENT;
  reading_ = &found->second;
  position_ = 0;
  read_error_ = 0;
  return 0;
}

int MemoryFiles::ReadByte() {
  if (reading_ == nullptr || read_error_ != 0) return -1;
  if (FailRead != 0 && position_ == FailReadAfter) {
    read_error_ = FailRead;
    return -1;
  }
  if (position_ >= reading_->size()) return -1;
  return static_cast<unsigned char>((*reading_)[position_++]);
}

int MemoryFiles::BeginUpdate(std::string_view name) {
  Updating = name;
  if (OnUpdate) OnUpdate(*this);
  return 0;
}

int MemoryFiles::ReplaceFile(std::string_view name, std::string_view content) {
  if (FailReplace != 0) return FailReplace;
  Files[std::string(name)] = std::string(content);
  return 0;
}

}  // namespace kestora
