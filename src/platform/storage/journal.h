#pragma once
// The journal of the card in progress, so that a closed window, a crash or a power cut never
// costs the card. A run is fixed by the data files it read, the times of day it took and the
// keys it read; the journal holds exactly those, and replaying them brings the card back to the
// screen where it stopped.
//
// Layout: a header, then records of six bytes, appended as the run takes them.
//   header  "KESTORAJ", the format version (2 bytes, little-endian), then for each of the two
//           data files as it was at start a byte that says whether it could be opened, and
//           then their SHA-256 digests (that of no bytes for a file that could not be opened)
//   record  tag, four payload bytes, check byte (the sum of the other five, plus 0x5A)
//           'K' key code, 0, 0, 0
//           'T' hour, minute, second, hundredths
// A record cut short at the end, or a bad last record, is what a power cut mid-write leaves; it
// is dropped. A bad record before the last one means the journal is damaged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/data_files.h"
#include "platform/machine.h"
#include "platform/machine_decorator.h"

namespace kestora {

constexpr std::string_view kJournalName = "kestora.journal";
constexpr int kJournalVersion = 1;
constexpr std::size_t kJournalHeaderSize = 76;
constexpr std::size_t kJournalRecordSize = 6;

using JournalHeader = std::array<std::uint8_t, kJournalHeaderSize>;

using DataFileNames = std::array<std::string_view, 2>;

// The header of a card that starts from the data files as they are now in `files`.
JournalHeader JournalHeaderOf(DataFiles& files, const DataFileNames& names);

enum class JournalVerdict { kResumable, kOtherVersion, kOtherFiles, kDamaged };

struct JournalCheck {
  JournalVerdict Verdict;
  std::size_t WholeLength;  // header and whole good records; where a resumed run appends
};

// Checks the bytes of a journal found on disk against the header of the card that would start.
// The data files must be as they were when the journal's card started, except that one missing
// then may have been created empty since (the game does that to a missing champions file).
JournalCheck CheckJournal(std::string_view bytes, const JournalHeader& current);

// Where a journal lives. Every call returns 0 or an errno value.
class JournalStore {
 public:
  virtual ~JournalStore() = default;
  // The whole journal; ENOENT when there is none.
  virtual int Load(std::string& bytes) = 0;
  // Moves the journal to a free name beside it, which `name` receives; it is never deleted.
  virtual int SetAside(std::string& name) = 0;
  // Keeps the first `length` bytes of the journal found by Load, for the resumed run to append to.
  virtual int Truncate(std::size_t length) = 0;
  // Appends bytes, creating the journal when there is none; on return they are on disk.
  virtual int Append(const std::uint8_t* bytes, std::size_t size) = 0;
  virtual void Remove() = 0;
};

// How the card about to start stands with the journal found in the store.
struct JournalStart {
  bool Journaled = true;   // false when the journal cannot be used; the card then runs without
  bool Resumed = false;    // a journal was found good: the card goes on from its records
  JournalHeader Header{};  // the header of the card that runs: the resumed one, or the new one
  // The data files missing when the resumed card started that an earlier run of it created.
  std::array<bool, 2> CreatedSince{};
  std::string Records{};  // the records to replay
  std::string Problem{};  // one line for the user, or empty
};

// Resumes a journal that matches `header`; sets any other aside and starts a fresh card.
JournalStart StartJournal(JournalStore& store, const JournalHeader& header);

// What the replay of a resumed card skipped, reported when the card goes live.
struct ReplaySummary {
  std::size_t Keys = 0;
  std::int64_t WaitedMs = 0;
};
using GoingLive = std::function<void(const ReplaySummary&)>;

// A Machine that journals every key and time of day the game takes from the Machine it wraps.
// Given the records of a resumed card, it first serves them instead: waits are skipped, no key
// or tone reaches the backend (so a backend that presents only while it waits or reads shows
// nothing), drawing goes through. When they run out, `going_live` is called and the card goes
// on live. Writing a record allocates nothing.
class JournalScreen : public MachineDecorator {
 public:
  // Without `start.Journaled`, the store is never touched and nothing is replayed.
  JournalScreen(Machine& inner, JournalStore& store, JournalStart start, GoingLive going_live);

  KeyCode ReadKeyCode() override;
  void Wait(int ms) override;
  void StartTone(int hz) override;
  void StopTone() override;
  TimeOfDay Now() override;
  // A run-time error ends the card for good: the journal goes with it.
  [[noreturn]] void EndRun(int code, std::string_view message) override;

  bool Replaying() const { return next_ < records_.size(); }
  // The card's data files are saved: its journal is removed and nothing more is written.
  void CardSaved();

 private:
  // The payload of the next record when it carries `tag`; otherwise the replay ends there.
  const std::uint8_t* NextReplayed(std::uint8_t tag);
  void GoLive();
  void Record(std::uint8_t tag, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);

  JournalStore* store_;  // null once journaling has stopped
  JournalHeader header_;
  bool created_;  // the journal exists on disk with its header
  std::string records_;
  std::size_t next_ = 0;
  GoingLive going_live_;
  ReplaySummary summary_;
  int tone_hz_ = 0;  // the tone a replay left on, started when the card goes live
};

// The data files of a journaled card. They show the files as the card found them at its start:
// a file missing then stays missing until the card writes it, even when an earlier run of the
// card created it. And they tell the journal when the card's saving is done.
class JournalFiles : public DataFiles {
 public:
  // `created_since` comes from StartJournal; `saved_last` is the file whose save ends the card's
  // saving.
  JournalFiles(DataFiles& inner, JournalScreen& journal, std::array<bool, 2> created_since,
               const DataFileNames& names, std::string_view saved_last);

  int OpenForReading(std::string_view name) override;
  int ReadByte() override { return inner_.ReadByte(); }
  int ReadError() const override { return inner_.ReadError(); }
  void CloseReading() override { inner_.CloseReading(); }
  int ReplaceFile(std::string_view name, std::string_view content) override;
  std::string_view Where() const override { return inner_.Where(); }
  // A last save that cannot even begin has ended the card's saving too.
  int BeginUpdate(std::string_view name) override;
  void EndUpdate() override { inner_.EndUpdate(); }

 private:
  DataFiles& inner_;
  JournalScreen& journal_;
  DataFileNames names_;
  std::array<bool, 2> hidden_;  // created by an earlier run of the card, not yet by this one
  std::string_view saved_last_;
};

}  // namespace kestora
