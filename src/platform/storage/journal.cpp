#include "platform/storage/journal.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/storage/sha256.h"
#include "util/fixed_text.h"

namespace kestora {
namespace {

constexpr std::string_view kMagic = "KESTORAJ";
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kOpenedAt = 10;
constexpr std::size_t kDigestsAt = 12;
constexpr std::size_t kDigestSize = 32;
constexpr std::uint8_t kKeyTag = 'K';
constexpr std::uint8_t kTimeTag = 'T';
constexpr std::uint8_t kCheckBias = 0x5A;

std::uint8_t CheckOf(const std::uint8_t* record) {
  unsigned sum = kCheckBias;
  for (std::size_t i = 0; i + 1 < kJournalRecordSize; ++i) sum += record[i];
  return static_cast<std::uint8_t>(sum);
}

bool GoodRecord(const std::uint8_t* record) {
  return (record[0] == kKeyTag || record[0] == kTimeTag) &&
         record[kJournalRecordSize - 1] == CheckOf(record);
}

// Whether `name` could be opened, and the digest of its bytes.
bool Digest(DataFiles& files, std::string_view name, std::uint8_t* digest) {
  Sha256 hash;
  const bool opened = files.OpenForReading(name) == 0;
  if (opened) {
    for (int byte = files.ReadByte(); byte >= 0; byte = files.ReadByte()) {
      hash.Add(static_cast<std::uint8_t>(byte));
    }
    files.CloseReading();
  }
  const Sha256Digest done = hash.Finish();
  std::memcpy(digest, done.data(), done.size());
  return opened;
}

// Whether data file `index` is as the journal's card found it at its start, or was missing then
// and is empty now.
bool SameFile(const std::uint8_t* journal, const JournalHeader& current, std::size_t index) {
  const std::uint8_t* then = journal + kDigestsAt + index * kDigestSize;
  const std::uint8_t* now = current.data() + kDigestsAt + index * kDigestSize;
  const bool digests_equal = std::memcmp(then, now, kDigestSize) == 0;
  if (journal[kOpenedAt + index] == current[kOpenedAt + index]) return digests_equal;
  static const Sha256Digest kEmpty = Sha256().Finish();
  const bool created_empty =
      journal[kOpenedAt + index] == 0 && std::memcmp(now, kEmpty.data(), kDigestSize) == 0;
  return created_empty;
}

const std::uint8_t* Bytes(std::string_view s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

// Sets the journal aside for the reason `why`; a fresh card starts, journaled unless the journal
// cannot be moved out of its way.
JournalStart SetAside(JournalStore& store, const JournalHeader& header, std::string_view why) {
  JournalStart start;
  start.Header = header;
  start.Problem = std::string(kJournalName) + " " + std::string(why);
  std::string name;
  if (const int error = store.SetAside(name)) {
    start.Journaled = false;
    start.Problem += "; it cannot be set aside (" + std::string(std::strerror(error)) +
                     "), so this card is not journaled";
  } else {
    start.Problem += "; set aside as " + name + ", a new card starts";
  }
  return start;
}

std::string Because(std::string_view what, int error) {
  return std::string(what) + " (" + std::strerror(error) + ")";
}

}  // namespace

JournalHeader JournalHeaderOf(DataFiles& files, const DataFileNames& names) {
  JournalHeader header{};
  std::memcpy(header.data(), kMagic.data(), kMagic.size());
  header[kVersionAt] = kJournalVersion & 0xFF;
  header[kVersionAt + 1] = kJournalVersion >> 8;
  for (std::size_t i = 0; i < names.size(); ++i) {
    header[kOpenedAt + i] = Digest(files, names[i], header.data() + kDigestsAt + i * kDigestSize);
  }
  return header;
}

JournalCheck CheckJournal(std::string_view bytes, const JournalHeader& current) {
  if (bytes.size() < kDigestsAt || bytes.substr(0, kMagic.size()) != kMagic) {
    return {JournalVerdict::kDamaged, 0};
  }
  if (std::memcmp(bytes.data() + kVersionAt, current.data() + kVersionAt, 2) != 0) {
    return {JournalVerdict::kOtherVersion, 0};
  }
  if (bytes.size() < kJournalHeaderSize || bytes[kOpenedAt] > 1 || bytes[kOpenedAt + 1] > 1) {
    return {JournalVerdict::kDamaged, 0};
  }
  if (!SameFile(Bytes(bytes), current, 0) || !SameFile(Bytes(bytes), current, 1)) {
    return {JournalVerdict::kOtherFiles, 0};
  }
  const std::size_t whole = (bytes.size() - kJournalHeaderSize) / kJournalRecordSize;
  for (std::size_t k = 0; k < whole; ++k) {
    if (GoodRecord(Bytes(bytes) + kJournalHeaderSize + k * kJournalRecordSize)) continue;
    const bool last = k + 1 == whole;
    if (!last) return {JournalVerdict::kDamaged, 0};
    return {JournalVerdict::kResumable, kJournalHeaderSize + k * kJournalRecordSize};
  }
  return {JournalVerdict::kResumable, kJournalHeaderSize + whole * kJournalRecordSize};
}

JournalStart StartJournal(JournalStore& store, const JournalHeader& header) {
  std::string bytes;
  const int loaded = store.Load(bytes);
  if (loaded == ENOENT) return {.Header = header};
  if (loaded == EWOULDBLOCK) {
    return {.Journaled = false,
            .Header = header,
            .Problem = std::string(kJournalName) +
                       " is in use by another card in this folder; this card is not journaled"};
  }
  if (loaded != 0) return SetAside(store, header, Because("cannot be read", loaded));
  const JournalCheck check = CheckJournal(bytes, header);
  switch (check.Verdict) {
    case JournalVerdict::kResumable:
      break;
    case JournalVerdict::kOtherVersion:
      return SetAside(store, header, "comes from another version of the game");
    case JournalVerdict::kOtherFiles:
      return SetAside(store, header, "belongs to other data files than the ones in this folder");
    case JournalVerdict::kDamaged:
      return SetAside(store, header, "is damaged");
  }
  if (const int error = store.Truncate(check.WholeLength)) {
    return SetAside(store, header, Because("cannot be resumed", error));
  }
  JournalStart start{
      .Resumed = true,
      .Records = bytes.substr(kJournalHeaderSize, check.WholeLength - kJournalHeaderSize)};
  std::memcpy(start.Header.data(), bytes.data(), kJournalHeaderSize);
  for (std::size_t i = 0; i < start.CreatedSince.size(); ++i) {
    start.CreatedSince[i] = bytes[kOpenedAt + i] == 0 && header[kOpenedAt + i] == 1;
  }
  return start;
}

JournalScreen::JournalScreen(Machine& inner, JournalStore& store, JournalStart start,
                             GoingLive going_live)
    : MachineDecorator(inner),
      store_(start.Journaled ? &store : nullptr),
      header_(start.Header),
      created_(start.Resumed),
      records_(std::move(start.Records)),
      going_live_(std::move(going_live)) {}

const std::uint8_t* JournalScreen::NextReplayed(std::uint8_t tag) {
  if (!Replaying()) return nullptr;
  const std::uint8_t* record = Bytes(records_) + next_;
  if (record[0] != tag) {
    // The run took another turn than the journal's: go on live from here and drop the rest.
    if (store_ != nullptr && store_->Truncate(kJournalHeaderSize + next_) != 0) store_ = nullptr;
    records_.resize(next_);
    GoLive();
    return nullptr;
  }
  next_ += kJournalRecordSize;
  if (tag == kKeyTag) ++summary_.Keys;
  if (!Replaying()) GoLive();
  return record + 1;
}

void JournalScreen::GoLive() {
  if (tone_hz_ != 0) Inner().StartTone(tone_hz_);
  if (going_live_) going_live_(summary_);
}

KeyCode JournalScreen::ReadKeyCode() {
  if (const std::uint8_t* replayed = NextReplayed(kKeyTag)) return replayed[0];
  const KeyCode key = MachineDecorator::ReadKeyCode();
  Record(kKeyTag, key, 0, 0, 0);
  return key;
}

TimeOfDay JournalScreen::Now() {
  if (const std::uint8_t* replayed = NextReplayed(kTimeTag)) {
    return TimeOfDay{replayed[0], replayed[1], replayed[2], replayed[3]};
  }
  const TimeOfDay now = MachineDecorator::Now();
  Record(kTimeTag, static_cast<std::uint8_t>(now.Hour), static_cast<std::uint8_t>(now.Minute),
         static_cast<std::uint8_t>(now.Second), static_cast<std::uint8_t>(now.Hundredths));
  return now;
}

void JournalScreen::Wait(int ms) {
  if (Replaying()) {
    summary_.WaitedMs += ms > 0 ? ms : 0;
    return;
  }
  MachineDecorator::Wait(ms);
}

void JournalScreen::StartTone(int hz) {
  if (Replaying()) {
    tone_hz_ = hz;
    return;
  }
  MachineDecorator::StartTone(hz);
}

void JournalScreen::StopTone() {
  if (Replaying()) {
    tone_hz_ = 0;
    return;
  }
  MachineDecorator::StopTone();
}

void JournalScreen::EndRun(int code, std::string_view message) {
  CardSaved();
  MachineDecorator::EndRun(code, message);
}

void JournalScreen::CardSaved() {
  if (store_ == nullptr) return;
  store_->Remove();
  store_ = nullptr;
}

void JournalScreen::Record(std::uint8_t tag, std::uint8_t a, std::uint8_t b, std::uint8_t c,
                           std::uint8_t d) {
  if (store_ == nullptr) return;
  std::array<std::uint8_t, kJournalHeaderSize + kJournalRecordSize> bytes{};
  std::size_t size = 0;
  if (!created_) {
    std::memcpy(bytes.data(), header_.data(), header_.size());
    size = header_.size();
  }
  std::uint8_t* record = bytes.data() + size;
  record[0] = tag;
  record[1] = a;
  record[2] = b;
  record[3] = c;
  record[4] = d;
  record[5] = CheckOf(record);
  size += kJournalRecordSize;
  if (const int error = store_->Append(bytes.data(), size)) {
    store_ = nullptr;
    FixedText<160> warning(kJournalName);
    warning.Append(" cannot be written (");
    warning.Append(std::strerror(error));
    warning.Append("); from here on this card cannot be resumed");
    Inner().Warn(warning);
    return;
  }
  created_ = true;
}

JournalFiles::JournalFiles(DataFiles& inner, JournalScreen& journal,
                           std::array<bool, 2> created_since, const DataFileNames& names,
                           std::string_view saved_last)
    : inner_(inner),
      journal_(journal),
      names_(names),
      hidden_(created_since),
      saved_last_(saved_last) {}

int JournalFiles::OpenForReading(std::string_view name) {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (name == names_[i] && hidden_[i]) return ENOENT;
  }
  return inner_.OpenForReading(name);
}

int JournalFiles::BeginUpdate(std::string_view name) {
  const int error = inner_.BeginUpdate(name);
  if (error != 0 && name == saved_last_) journal_.CardSaved();
  return error;
}

int JournalFiles::ReplaceFile(std::string_view name, std::string_view content) {
  const int result = inner_.ReplaceFile(name, content);
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (name == names_[i]) hidden_[i] = false;
  }
  if (name == saved_last_) journal_.CardSaved();
  return result;
}

}  // namespace kestora
