#pragma once
// The bytes of a card's journal: the one writer and the one reader of its format, with nothing of
// files or screens in it, so any holder of a journal (a folder, the browser, a peer) reads it
// the same way.
//
//   header  "KESTORAJ", the format version (u16), the header's length (u32), then for each of
//           the two data files what the card read of it at its start: the errno of its open
//           (u16, 0: opened), the errno of a read that failed part-way (u16, 0: none), both
//           numbered as on Linux whatever the platform, the
//           number of bytes read (u32) and those bytes; last the Adler-32 of all before (u32)
//   record  tag, four payload bytes, check byte (the sum of the other five, plus 0x5A)
//           'K' key code, 0, 0, 0
//           'T' hour, minute, second, hundredths
//           'C' the length of the commit that follows (u32)
//   commit  for each file saved: its name's length (u8), the name, its content's length (u32),
//           the content; then the Adler-32 of all of it (u32)
// Numbers are little-endian. A commit is the card's end: the files it holds are what the card
// saves, written into the journal before either file is replaced, so a journal that ends with
// a whole commit is completed by replacing them. Nothing follows a commit.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/data_files.h"

namespace kestora {

constexpr std::string_view kJournalMagic = "KESTORAJ";
constexpr int kJournalVersion = 2;
constexpr std::size_t kJournalRecordSize = 6;

constexpr std::uint8_t kKeyRecord = 'K';
constexpr std::uint8_t kTimeRecord = 'T';
constexpr std::uint8_t kCommitRecord = 'C';

// What a card read of one data file at its start.
struct FileAtStart {
  int OpenError = 0;  // errno of the open; 0 when it opened
  int ReadError = 0;  // errno of a read that failed after `Bytes`; 0 when it read to the end
  std::string Bytes;

  friend bool operator==(const FileAtStart&, const FileAtStart&) = default;
};

// The header: the card's two data files, in the order of DataFileNames.
using JournalHeader = std::array<FileAtStart, 2>;

std::string EncodeJournalHeader(const JournalHeader& header);

using JournalRecord = std::array<std::uint8_t, kJournalRecordSize>;

JournalRecord EncodeRecord(std::uint8_t tag, std::uint8_t a, std::uint8_t b, std::uint8_t c,
                           std::uint8_t d);

// The commit of up to two files, written as pieces that point into `files` and into the encoder
// itself, with no copy made: both must outlive the pieces.
class CommitEncoder {
 public:
  explicit CommitEncoder(std::span<const FileContent> files);
  std::span<const std::string_view> Pieces() const { return {pieces_.data(), count_}; }

 private:
  static constexpr std::size_t kMaxFiles = 2;
  JournalRecord record_{};
  std::array<std::array<char, 4>, kMaxFiles> name_lengths_{};  // u8 used, padded
  std::array<std::array<char, 4>, kMaxFiles> content_lengths_{};
  std::array<char, 4> check_{};
  std::array<std::string_view, 2 + 4 * kMaxFiles> pieces_{};
  std::size_t count_ = 0;
};

enum class JournalVerdict { kResumable, kCommitted, kOtherVersion, kDamaged };

// A journal read back. The views point into the bytes given to ReadJournal.
struct ReadJournalResult {
  JournalVerdict Verdict = JournalVerdict::kDamaged;
  JournalHeader Header{};
  std::string_view Records;     // the whole good key and time records, kJournalRecordSize each
  std::size_t WholeLength = 0;  // header and Records: where a resumed card appends
  std::array<FileContent, 2> Commit{};  // kCommitted: the files to replace
  std::size_t CommitFiles = 0;
};

// A record cut short at the end, a bad last record or a commit cut short is what a power cut
// mid-write leaves: it is dropped. A bad record before the last, or anything after a commit,
// means the journal is damaged.
ReadJournalResult ReadJournal(std::string_view bytes);

}  // namespace kestora
