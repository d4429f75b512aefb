#include "table/table_header.h"

#include <cerrno>

namespace kestora {

std::optional<JournalHeader> ReadTableHeader(std::string_view bytes) {
  const ReadJournalResult read = ReadJournal(bytes);
  if (read.Verdict != JournalVerdict::kResumable || read.WholeLength != bytes.size() ||
      !read.Records.empty()) {
    return std::nullopt;
  }
  return read.Header;
}

TableFiles::TableFiles(const JournalHeader& header, const DataFileNames& names)
    : names_(names), files_(header) {}

FileAtStart* TableFiles::Find(std::string_view name) {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) return &files_[i];
  }
  return nullptr;
}

int TableFiles::OpenForReading(std::string_view name) {
  const FileAtStart* file = Find(name);
  if (file == nullptr) return ENOENT;
  if (file->OpenError != 0) return file->OpenError;
  reading_ = file;
  position_ = 0;
  return 0;
}

int TableFiles::ReadByte() {
  if (reading_ == nullptr || position_ >= reading_->Bytes.size()) return -1;
  return static_cast<std::uint8_t>(reading_->Bytes[position_++]);
}

int TableFiles::ReadError() const {
  const bool at_end = reading_ != nullptr && position_ >= reading_->Bytes.size();
  return at_end ? reading_->ReadError : 0;
}

int TableFiles::ReplaceFile(std::string_view name, std::string_view content) {
  FileAtStart* file = Find(name);
  if (file == nullptr) return EACCES;
  *file = FileAtStart{0, 0, std::string(content)};
  return 0;
}

}  // namespace kestora
