#include "platform/storage/journal.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "util/fixed_text.h"

namespace kestora {
namespace {

std::string Because(std::string_view what, int error) {
  return std::string(what) + " (" + std::strerror(error) + ")";
}

// A fresh card from the files as `header` holds them; `problem` says why the journal found is
// not resumed, or is empty.
JournalStart FreshCard(JournalHeader header, const DataFileNames& names, std::string problem) {
  JournalStart start;
  start.Header = std::move(header);
  start.Problem = std::move(problem);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (start.Header[i].Bytes.size() <= kMaxJournaledFileBytes) continue;
    // A file no card writes this large: the card reads it from the folder, unjournaled.
    if (!start.Problem.empty()) start.Problem += "; ";
    start.Problem += std::string(names[i]) + " is larger than a journal holds (" +
                     std::to_string(kMaxJournaledFileBytes) +
                     " bytes), so this card is not journaled";
    start.Journaled = false;
  }
  return start;
}

// Sets the journal aside for the reason `why`; a fresh card starts, journaled unless the journal
// cannot be moved out of its way.
JournalStart SetAside(JournalStore& store, JournalHeader now, const DataFileNames& names,
                      std::string_view why) {
  std::string problem = std::string(kJournalName) + " " + std::string(why);
  std::string name;
  const int error = store.SetAside(name);
  if (error != 0) {
    problem += "; it cannot be set aside (" + std::string(std::strerror(error)) +
               "), so this card is not journaled";
  } else {
    problem += "; set aside as " + name + ", a new card starts";
  }
  JournalStart start = FreshCard(std::move(now), names, std::move(problem));
  start.Journaled = start.Journaled && error == 0;
  return start;
}

// Replaces the files of a committed card. A file the user may not write is left as it is, as it
// would be at every later start; any other failure stops the save, to be done again at the next
// start (Kept).
CardSaveResult ReplaceCommitted(DataFiles& files, std::span<const FileContent> contents) {
  CardSaveResult result;
  for (const FileContent& file : contents) {
    const int error = files.ReplaceFile(file.Name, file.Content);
    if (error == EACCES || error == EPERM) {
      if (result.Error == 0) result = {error, file.Name};
    } else if (error != 0) {
      return {error, file.Name, true};
    }
  }
  return result;
}

// Replaces the files of a card whose end was being saved, holding their updates; the error
// words of a failure, or empty. `kept`: the journal must stay to save the card at the next start.
std::string CompleteCommit(DataFiles& files, const ReadJournalResult& journal, bool& kept) {
  int error = 0;
  std::size_t held = 0;
  while (held < journal.CommitFiles &&
         (error = files.BeginUpdate(journal.Commit[held].Name)) == 0) {
    ++held;
  }
  std::string_view failed = held < journal.CommitFiles ? journal.Commit[held].Name : "";
  kept = error != 0;
  if (error == 0) {
    const CardSaveResult saved =
        ReplaceCommitted(files, {journal.Commit.data(), journal.CommitFiles});
    error = saved.Error;
    failed = saved.Failed;
    kept = saved.Kept;
  }
  if (held > 0) files.EndUpdate();
  if (error == 0) return {};
  std::string problem = "Could not save " + std::string(failed) +
                        " for the card that ended before: " + std::strerror(error);
  if (kept) {
    problem +=
        "; " + std::string(kJournalName) + " keeps that card, and it is saved at the next start";
  }
  return problem;
}

}  // namespace

JournalHeader JournalHeaderOf(DataFiles& files, const DataFileNames& names) {
  JournalHeader header;
  for (std::size_t i = 0; i < names.size(); ++i) {
    FileAtStart& file = header[i];
    file.OpenError = files.OpenForReading(names[i]);
    if (file.OpenError != 0) continue;
    for (int byte = files.ReadByte(); byte >= 0 && file.Bytes.size() <= kMaxJournaledFileBytes;
         byte = files.ReadByte()) {
      file.Bytes += static_cast<char>(byte);
    }
    file.ReadError = files.ReadError();
    files.CloseReading();
  }
  return header;
}

JournalStart StartJournal(JournalStore& store, DataFiles& files, const DataFileNames& names) {
  // The files are read first: a store may be ready only once they have been (the browser mounts
  // both at the first read).
  JournalHeader now = JournalHeaderOf(files, names);
  std::string bytes;
  const int loaded = store.Load(bytes);
  if (loaded == ENOENT) return FreshCard(std::move(now), names, {});
  if (loaded == EWOULDBLOCK) {
    JournalStart start =
        FreshCard(std::move(now), names,
                  std::string(kJournalName) +
                      " is in use by another card in this folder; this card is not journaled");
    start.Journaled = false;
    return start;
  }
  if (loaded != 0) return SetAside(store, std::move(now), names, Because("cannot be read", loaded));
  const ReadJournalResult journal = ReadJournal(bytes);
  switch (journal.Verdict) {
    case JournalVerdict::kCommitted: {
      bool kept = false;
      std::string problem = CompleteCommit(files, journal, kept);
      if (!kept) store.Remove();
      JournalStart start = FreshCard(JournalHeaderOf(files, names), names, std::move(problem));
      start.Journaled = start.Journaled && !kept;
      return start;
    }
    case JournalVerdict::kResumable:
      break;
    case JournalVerdict::kOtherVersion:
      return SetAside(store, std::move(now), names, "comes from another version of the game");
    case JournalVerdict::kDamaged:
      return SetAside(store, std::move(now), names, "is damaged");
  }
  if (const int error = store.Truncate(journal.WholeLength)) {
    return SetAside(store, std::move(now), names, Because("cannot be resumed", error));
  }
  return {.Resumed = true,
          .Header = journal.Header,
          .Records = std::string(journal.Records),
          .RecordsAt = journal.WholeLength - journal.Records.size()};
}

JournalScreen::JournalScreen(Machine& inner, JournalStore& store, const JournalStart& start,
                             GoingLive going_live)
    : MachineDecorator(inner),
      store_(start.Journaled ? &store : nullptr),
      header_(start.Resumed ? std::string() : EncodeJournalHeader(start.Header)),
      created_(start.Resumed),
      records_(start.Records),
      records_at_(start.RecordsAt),
      going_live_(std::move(going_live)) {}

const std::uint8_t* JournalScreen::NextReplayed(std::uint8_t tag) {
  if (!Replaying()) return nullptr;
  const auto* record = reinterpret_cast<const std::uint8_t*>(records_.data()) + next_;
  if (record[0] != tag) {
    // The run took another turn than the journal's: go on live from here and drop the rest.
    if (store_ != nullptr && store_->Truncate(records_at_ + next_) != 0) Remove();
    records_.resize(next_);
    GoLive();
    return nullptr;
  }
  next_ += kJournalRecordSize;
  if (tag == kKeyRecord) ++summary_.Keys;
  if (!Replaying()) GoLive();
  return record + 1;
}

void JournalScreen::GoLive() {
  if (tone_hz_ != 0) Inner().StartTone(tone_hz_);
  if (going_live_) going_live_(summary_);
}

KeyCode JournalScreen::ReadKeyCode() {
  if (const std::uint8_t* replayed = NextReplayed(kKeyRecord)) return replayed[0];
  const KeyCode key = MachineDecorator::ReadKeyCode();
  Record(EncodeRecord(kKeyRecord, key, 0, 0, 0));
  return key;
}

TimeOfDay JournalScreen::Now() {
  if (const std::uint8_t* replayed = NextReplayed(kTimeRecord)) {
    return TimeOfDay{replayed[0], replayed[1], replayed[2], replayed[3]};
  }
  const TimeOfDay now = MachineDecorator::Now();
  Record(EncodeRecord(kTimeRecord, static_cast<std::uint8_t>(now.Hour),
                      static_cast<std::uint8_t>(now.Minute), static_cast<std::uint8_t>(now.Second),
                      static_cast<std::uint8_t>(now.Hundredths)));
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
  Remove();
  MachineDecorator::EndRun(code, message);
}

void JournalScreen::Remove() {
  if (store_ == nullptr) return;
  store_->Remove();
  store_ = nullptr;
}

int JournalScreen::Append(JournalStore& store, std::span<const std::string_view> pieces) {
  std::array<std::string_view, 16> all;
  std::size_t count = 0;
  if (!created_) all[count++] = header_;
  for (const std::string_view piece : pieces) all[count++] = piece;
  const int error = store.Append({all.data(), count});
  if (error == 0) created_ = true;
  return error;
}

void JournalScreen::Record(const JournalRecord& record) {
  if (store_ == nullptr) return;
  const std::string_view piece(reinterpret_cast<const char*>(record.data()), record.size());
  const int error = Append(*store_, {&piece, 1});
  if (error == 0) return;
  // A journal that cannot be written is not resumed either: one cut short or missing records
  // would resume the wrong card.
  Remove();
  FixedText<160> warning(kJournalName);
  warning.Append(" cannot be written (");
  warning.Append(std::strerror(error));
  warning.Append("); resuming is off for this card");
  Inner().Warn(warning);
}

CardSaveResult JournalScreen::SaveCard(DataFiles& files, std::span<const FileContent> contents) {
  if (store_ == nullptr) return files.SaveCard(contents);
  const CommitEncoder commit(contents);
  JournalStore* const store = std::exchange(store_, nullptr);  // nothing more is journaled
  if (const int error = Append(*store, commit.Pieces())) return {error, kJournalName, created_};
  const CardSaveResult result = ReplaceCommitted(files, contents);
  if (result.Kept) return result;
  // The updates are given back before the journal goes, so a kill in between leaves no lock
  // file: only the commit, which the next start completes again.
  files.EndUpdate();
  store->Remove();
  return result;
}

CardSaveResult JournalScreen::KeepCard(std::string_view name, int error) {
  const bool kept = store_ != nullptr && created_;
  store_ = nullptr;
  return {error, name, kept};
}

JournalFiles::JournalFiles(DataFiles& inner, JournalScreen& journal, const JournalStart& start,
                           const DataFileNames& names)
    : inner_(inner),
      journal_(journal),
      header_(start.Header),
      journaled_(start.Journaled),
      names_(names) {}

int JournalFiles::OpenForReading(std::string_view name) {
  CloseReading();
  for (std::size_t i = 0; i < names_.size() && updates_ == 0 && journaled_; ++i) {
    if (name != names_[i]) continue;
    if (header_[i].OpenError != 0) return header_[i].OpenError;
    serving_ = &header_[i];
    return 0;
  }
  return inner_.OpenForReading(name);
}

int JournalFiles::ReadByte() {
  if (serving_ == nullptr) return inner_.ReadByte();
  if (position_ == serving_->Bytes.size()) return -1;
  return static_cast<std::uint8_t>(serving_->Bytes[position_++]);
}

int JournalFiles::ReadError() const {
  if (serving_ == nullptr) return inner_.ReadError();
  return position_ == serving_->Bytes.size() ? serving_->ReadError : 0;
}

void JournalFiles::CloseReading() {
  if (serving_ == nullptr) {
    inner_.CloseReading();
    return;
  }
  serving_ = nullptr;
  position_ = 0;
}

int JournalFiles::BeginUpdate(std::string_view name) {
  const int error = inner_.BeginUpdate(name);
  if (error == 0) ++updates_;
  return error;
}

void JournalFiles::EndUpdate() {
  updates_ = 0;
  inner_.EndUpdate();
}

}  // namespace kestora
