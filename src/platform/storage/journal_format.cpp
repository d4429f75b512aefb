#include "platform/storage/journal_format.h"

#include <cerrno>
#include <cstring>

namespace kestora {
namespace {

// A journal holds the errors a file gave in one numbering, Linux's, whichever C library read
// the file: a table's stream starts with its host's header, and a page and a native device
// number the same errors differently (the browser's ENOENT is Linux's ECHRNG). Errors not in the
// table are written as they are.
struct ErrorNumber {
  int Here;
  unsigned Written;
};
constexpr ErrorNumber kErrorNumbers[] = {
    {EPERM, 1},         {ENOENT, 2},  {EIO, 5},        {ENXIO, 6},   {EBADF, 9},    {EAGAIN, 11},
    {ENOMEM, 12},       {EACCES, 13}, {EBUSY, 16},     {EEXIST, 17}, {ENOTDIR, 20}, {EISDIR, 21},
    {EINVAL, 22},       {ENFILE, 23}, {EMFILE, 24},    {EFBIG, 27},  {ENOSPC, 28},  {EROFS, 30},
    {ENAMETOOLONG, 36}, {ELOOP, 40},  {EOVERFLOW, 75},
};

unsigned WrittenError(int error) {
  for (const ErrorNumber& number : kErrorNumbers) {
    if (number.Here == error) return number.Written;
  }
  return static_cast<unsigned>(error);
}

int ErrorHere(unsigned written) {
  for (const ErrorNumber& number : kErrorNumbers) {
    if (number.Written == written) return number.Here;
  }
  return static_cast<int>(written);
}

constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kLengthAt = 10;
constexpr std::size_t kFilesAt = 14;
constexpr std::size_t kFileFieldsSize = 8;
constexpr std::size_t kCheckSize = 4;
constexpr std::uint8_t kCheckBias = 0x5A;

void PutU16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void PutU32(char* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutU32(std::string& out, std::uint32_t value) {
  char bytes[4];
  PutU32(bytes, value);
  out.append(bytes, sizeof bytes);
}

std::uint32_t GetU(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

// Adler-32, carried across pieces.
class Adler32 {
 public:
  void Add(std::string_view bytes) {
    for (const char c : bytes) {
      a_ = (a_ + static_cast<std::uint8_t>(c)) % kModulus;
      b_ = (b_ + a_) % kModulus;
    }
  }
  std::uint32_t Value() const { return b_ << 16 | a_; }

 private:
  static constexpr std::uint32_t kModulus = 65521;
  std::uint32_t a_ = 1, b_ = 0;
};

std::uint32_t Adler32Of(std::string_view bytes) {
  Adler32 check;
  check.Add(bytes);
  return check.Value();
}

std::uint8_t CheckOf(const std::uint8_t* record) {
  unsigned sum = kCheckBias;
  for (std::size_t i = 0; i + 1 < kJournalRecordSize; ++i) sum += record[i];
  return static_cast<std::uint8_t>(sum);
}

const std::uint8_t* Bytes(std::string_view s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

bool GoodRecord(const std::uint8_t* record) {
  return (record[0] == kKeyRecord || record[0] == kTimeRecord || record[0] == kCommitRecord) &&
         record[kJournalRecordSize - 1] == CheckOf(record);
}

// Reads the header in `bytes`; returns its length, or 0 when it is damaged.
std::size_t ReadHeader(std::string_view bytes, JournalHeader& header) {
  const std::size_t length = GetU(bytes, kLengthAt, 4);
  if (length < kFilesAt + header.size() * kFileFieldsSize + kCheckSize || length > bytes.size() ||
      GetU(bytes, length - kCheckSize, 4) != Adler32Of(bytes.substr(0, length - kCheckSize))) {
    return 0;
  }
  std::size_t at = kFilesAt;
  for (FileAtStart& file : header) {
    if (at + kFileFieldsSize > length - kCheckSize) return 0;
    file.OpenError = ErrorHere(GetU(bytes, at, 2));
    file.ReadError = ErrorHere(GetU(bytes, at + 2, 2));
    const std::size_t size = GetU(bytes, at + 4, 4);
    at += kFileFieldsSize;
    if (size > length - kCheckSize - at) return 0;
    file.Bytes = bytes.substr(at, size);
    at += size;
  }
  return at == length - kCheckSize ? length : 0;
}

// Reads the files of the commit body `body`; false when it is not one.
bool ReadCommit(std::string_view body, ReadJournalResult& result) {
  std::size_t at = 0;
  while (at < body.size()) {
    if (result.CommitFiles == result.Commit.size()) return false;
    const std::size_t name_length = static_cast<std::uint8_t>(body[at]);
    if (name_length + 4 > body.size() - at - 1) return false;
    const std::string_view name = body.substr(at + 1, name_length);
    at += 1 + name_length;
    const std::size_t size = GetU(body, at, 4);
    at += 4;
    if (size > body.size() - at) return false;
    result.Commit[result.CommitFiles++] = {name, body.substr(at, size)};
    at += size;
  }
  return true;
}

}  // namespace

std::string EncodeJournalHeader(const JournalHeader& header) {
  std::string bytes(kJournalMagic);
  PutU16(bytes, kJournalVersion);
  std::size_t length = kFilesAt + kCheckSize;
  for (const FileAtStart& file : header) length += kFileFieldsSize + file.Bytes.size();
  PutU32(bytes, static_cast<std::uint32_t>(length));
  for (const FileAtStart& file : header) {
    PutU16(bytes, WrittenError(file.OpenError));
    PutU16(bytes, WrittenError(file.ReadError));
    PutU32(bytes, static_cast<std::uint32_t>(file.Bytes.size()));
    bytes += file.Bytes;
  }
  PutU32(bytes, Adler32Of(bytes));
  return bytes;
}

JournalRecord EncodeRecord(std::uint8_t tag, std::uint8_t a, std::uint8_t b, std::uint8_t c,
                           std::uint8_t d) {
  JournalRecord record{tag, a, b, c, d, 0};
  record[kJournalRecordSize - 1] = CheckOf(record.data());
  return record;
}

CommitEncoder::CommitEncoder(std::span<const FileContent> files) {
  Adler32 check;
  std::size_t body = 0;
  const auto add = [&](std::string_view piece) {
    pieces_[count_++] = piece;
    check.Add(piece);
    body += piece.size();
  };
  pieces_[count_++] = {};  // the record, once the body's length is known
  for (std::size_t i = 0; i < files.size() && i < kMaxFiles; ++i) {
    name_lengths_[i][0] = static_cast<char>(files[i].Name.size());
    PutU32(content_lengths_[i].data(), static_cast<std::uint32_t>(files[i].Content.size()));
    add({name_lengths_[i].data(), 1});
    add(files[i].Name);
    add({content_lengths_[i].data(), 4});
    add(files[i].Content);
  }
  PutU32(check_.data(), check.Value());
  pieces_[count_++] = {check_.data(), check_.size()};
  const auto length = static_cast<std::uint32_t>(body);
  const auto byte = [&](int at) { return static_cast<std::uint8_t>(length >> (8 * at)); };
  record_ = EncodeRecord(kCommitRecord, byte(0), byte(1), byte(2), byte(3));
  pieces_[0] = {reinterpret_cast<const char*>(record_.data()), record_.size()};
}

ReadJournalResult ReadJournal(std::string_view bytes) {
  ReadJournalResult result;
  if (bytes.size() < kFilesAt || bytes.substr(0, kJournalMagic.size()) != kJournalMagic) {
    return result;
  }
  if (GetU(bytes, kVersionAt, 2) != kJournalVersion) {
    result.Verdict = JournalVerdict::kOtherVersion;
    return result;
  }
  const std::size_t header_length = ReadHeader(bytes, result.Header);
  if (header_length == 0) return result;
  std::size_t at = header_length;
  while (bytes.size() - at >= kJournalRecordSize) {
    const std::uint8_t* record = Bytes(bytes) + at;
    const bool last = bytes.size() - at < 2 * kJournalRecordSize;
    if (!GoodRecord(record)) {
      if (!last) return result;
      break;
    }
    if (record[0] == kCommitRecord) {
      const std::size_t body = GetU(bytes, at + 1, 4);
      const std::size_t room = bytes.size() - at - kJournalRecordSize;
      const std::string_view rest = bytes.substr(at + kJournalRecordSize);
      // A commit cut short, or torn, is dropped as a cut-off record is.
      if (body > room || room - body < kCheckSize ||
          GetU(rest, body, 4) != Adler32Of(rest.substr(0, body))) {
        break;
      }
      if (room - body != kCheckSize || !ReadCommit(rest.substr(0, body), result)) return result;
      result.Verdict = JournalVerdict::kCommitted;
      result.Records = bytes.substr(header_length, at - header_length);
      result.WholeLength = at;
      return result;
    }
    at += kJournalRecordSize;
  }
  result.Verdict = JournalVerdict::kResumable;
  result.Records = bytes.substr(header_length, at - header_length);
  result.WholeLength = at;
  return result;
}

}  // namespace kestora
