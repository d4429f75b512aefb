#pragma once
// Tables kept on disk, so a server that is stopped or killed and started again loses none: one
// file per table in the data folder, <table id in hex>.table, readable by the server's user
// alone, appended to and synced at every change, never rewritten. Its entries:
//   tag, length (u32 little-endian), bytes
//   'C' host token's hash, header    the table's creation
//   'T' seat number, token's hash    a seat taken
// (hashes are SHA-256, 32 bytes; see token_hash.h)
//   'A' records                 records appended to the stream
//   'F'                         the card has ended
// An entry cut short at the end (a kill mid-write) is dropped when the file is read.
#include <string>
#include <vector>

#include "server/table_hall.h"

namespace kestora::server {

class DiskKeeper : public TableKeeper {
 public:
  // Creates `folder` when missing. Problems go to `complain`, one line each.
  DiskKeeper(std::string folder, std::function<void(const std::string&)> complain);

  // Every table in the folder; a file that cannot be read is left alone and named.
  std::vector<TableRecordSet> LoadAll();

  void Created(const TableRecordSet& table) override;
  void SeatTaken(const wire::TableId& table, int seat, const TokenHash& token) override;
  void Appended(const wire::TableId& table, std::string_view records) override;
  void Finished(const wire::TableId& table) override;

 private:
  std::string PathOf(const wire::TableId& table) const;
  void Write(const wire::TableId& table, char tag, std::string_view bytes, bool create);

  std::string folder_;
  std::function<void(const std::string&)> complain_;
};

// One entry of a table's file (or of its Redis stream) encoded, and applied to the table as it
// is read back: false when it makes no sense there (`first`: the table's first entry).
std::string TableEntry(char tag, std::string_view bytes);
std::string CreatedEntryBytes(const TableRecordSet& table);
std::string SeatTakenEntryBytes(int seat, const TokenHash& token);
bool ApplyTableEntry(TableRecordSet& table, char tag, std::string_view bytes, bool first);

// Reads a table file's bytes: nullopt when damaged before its last entry. `whole` receives the
// length of its whole entries.
std::optional<TableRecordSet> ReadTableFile(const wire::TableId& id, std::string_view bytes,
                                            std::size_t* whole = nullptr);

}  // namespace kestora::server
