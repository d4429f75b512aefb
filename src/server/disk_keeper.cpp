#include "server/disk_keeper.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/storage/journal_format.h"

namespace kestora::server {
namespace {

constexpr std::string_view kSuffix = ".table";
constexpr std::size_t kEntryHead = 5;

}  // namespace

std::string TableEntry(char tag, std::string_view bytes) {
  std::string out(1, tag);
  const auto size = static_cast<std::uint32_t>(bytes.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
  return out.append(bytes);
}

std::string CreatedEntryBytes(const TableRecordSet& table) {
  const TokenHash& hash = table.HostTokenHash;
  return std::string(reinterpret_cast<const char*>(hash.data()), hash.size()) + table.Header;
}

std::string SeatTakenEntryBytes(int seat, const TokenHash& token) {
  std::string bytes(1, static_cast<char>(seat));
  return bytes.append(reinterpret_cast<const char*>(token.data()), token.size());
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool ReadWhole(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  char buffer[8192];
  ssize_t got;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<std::size_t>(got));
  ::close(fd);
  return got == 0;
}

}  // namespace

bool ApplyTableEntry(TableRecordSet& table, char tag, std::string_view bytes, bool first) {
  // Tags of their own for the entries holding hashes: no entry with a token in the clear is ever
  // read as one.
  if (first != (tag == 'C')) return false;
  switch (tag) {
    case 'C': {
      TokenHash& hash = table.HostTokenHash;
      if (bytes.size() <= hash.size()) return false;
      std::memcpy(hash.data(), bytes.data(), hash.size());
      table.Header = std::string(bytes.substr(hash.size()));
      return true;
    }
    case 'T': {
      TokenHash hash{};
      if (bytes.size() != 1 + hash.size()) return false;
      const int seat = static_cast<std::uint8_t>(bytes[0]);
      if (seat < 1 || seat > wire::kSeats) return false;
      std::memcpy(hash.data(), bytes.data() + 1, hash.size());
      table.SeatTokenHashes[wire::SeatIndex(seat)] = hash;
      return true;
    }
    case 'A':
      if (bytes.size() % kJournalRecordSize != 0) return false;
      table.Records.append(bytes);
      return true;
    case 'F':
      table.Finished = true;
      return bytes.empty();
    default:
      return false;
  }
}

std::optional<TableRecordSet> ReadTableFile(const wire::TableId& id, std::string_view bytes,
                                            std::size_t* whole) {
  const std::size_t length = bytes.size();
  TableRecordSet table;
  table.Id = id;
  bool first = true;
  while (bytes.size() >= kEntryHead) {
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i)
      size |= std::uint32_t{static_cast<std::uint8_t>(bytes[1 + static_cast<std::size_t>(i)])}
              << (8 * i);
    if (bytes.size() - kEntryHead < size) break;  // cut short at the end
    if (!ApplyTableEntry(table, bytes[0], bytes.substr(kEntryHead, size), first))
      return std::nullopt;
    first = false;
    bytes.remove_prefix(kEntryHead + size);
  }
  if (first) return std::nullopt;
  if (whole != nullptr) *whole = length - bytes.size();
  return table;
}

DiskKeeper::DiskKeeper(std::string folder, std::function<void(const std::string&)> complain)
    : folder_(std::move(folder)), complain_(std::move(complain)) {
  if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
    complain_(folder_ + ": cannot be created (" + std::strerror(errno) + ")");
  }
}

std::vector<TableRecordSet> DiskKeeper::LoadAll() {
  std::vector<TableRecordSet> tables;
  DIR* dir = ::opendir(folder_.c_str());
  if (dir == nullptr) return tables;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() <= kSuffix.size() || name.substr(name.size() - kSuffix.size()) != kSuffix) {
      continue;
    }
    const auto id = wire::FromHex(name.substr(0, name.size() - kSuffix.size()));
    if (!id) continue;
    std::string bytes;
    std::optional<TableRecordSet> table;
    const std::string path = folder_ + "/" + std::string(name);
    std::size_t whole = 0;
    if (ReadWhole(path, bytes)) table = ReadTableFile(*id, bytes, &whole);
    if (!table) {
      complain_(path + ": cannot be read as a table; left alone");
      continue;
    }
    // What a kill left half-written is dropped, so the next entry follows a whole one.
    if (whole < bytes.size() && ::truncate(path.c_str(), static_cast<off_t>(whole)) != 0) {
      complain_(path + ": cannot drop its last, cut-off entry; left alone");
      continue;
    }
    tables.push_back(std::move(*table));
  }
  ::closedir(dir);
  return tables;
}

std::string DiskKeeper::PathOf(const wire::TableId& table) const {
  return folder_ + "/" + wire::ToHex(table) + std::string(kSuffix);
}

void DiskKeeper::Write(const wire::TableId& table, char tag, std::string_view bytes, bool create) {
  const std::string path = PathOf(table);
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT | O_EXCL : 0);
  const int fd = ::open(path.c_str(), flags, 0600);
  bool ok = fd >= 0 && WriteAll(fd, TableEntry(tag, bytes)) && ::fdatasync(fd) == 0;
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  if (ok && create) {
    // The new name must survive a power cut too.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  if (!ok) complain_(path + ": cannot be written (" + std::strerror(errno) + ")");
}

void DiskKeeper::Created(const TableRecordSet& table) {
  Write(table.Id, 'C', CreatedEntryBytes(table), true);
}

void DiskKeeper::SeatTaken(const wire::TableId& table, int seat, const TokenHash& token) {
  Write(table, 'T', SeatTakenEntryBytes(seat, token), false);
}

void DiskKeeper::Appended(const wire::TableId& table, std::string_view records) {
  Write(table, 'A', records, false);
}

void DiskKeeper::Finished(const wire::TableId& table) {
  Write(table, 'F', {}, false);
}

}  // namespace kestora::server
