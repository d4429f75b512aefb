#pragma once
// The journal of the card in progress, so that a closed window, a crash or a power cut never
// costs the card. A run is fixed by the data files it read, the times of day it took and the
// keys it read; the journal holds exactly those (journal_format.h), so replaying it brings the
// card back to the screen where it stopped. It also makes the card's end one step: both data
// files' new contents are written into it as a commit before either file is replaced, and a
// start that finds a commit replaces the files before anything else.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/data_files.h"
#include "platform/machine.h"
#include "platform/machine_decorator.h"
#include "platform/storage/journal_format.h"

namespace kestora {

constexpr std::string_view kJournalName = "kestora.journal";

// The two data files, in the order the journal's header holds them.
using DataFileNames = std::array<std::string_view, 2>;

// A data file larger than this is not held in a journal: the card goes unjournaled.
constexpr std::size_t kMaxJournaledFileBytes = 1 << 20;

// What a card starting now reads of the data files in `files`, up to one byte beyond
// kMaxJournaledFileBytes.
JournalHeader JournalHeaderOf(DataFiles& files, const DataFileNames& names);

// Where a journal lives. Every call returns 0 or an errno value.
class JournalStore {
 public:
  virtual ~JournalStore() = default;
  // The whole journal; ENOENT when there is none, EWOULDBLOCK when a card running now holds it.
  virtual int Load(std::string& bytes) = 0;
  // Moves the journal found by Load to a free name beside it, which `name` receives; it is never
  // deleted, and no other file is ever moved or overwritten.
  virtual int SetAside(std::string& name) = 0;
  // Keeps the first `length` bytes of the journal found by Load, for the resumed run to append to.
  virtual int Truncate(std::size_t length) = 0;
  // Appends the pieces, creating the journal when there is none; on return they are on disk.
  virtual int Append(std::span<const std::string_view> pieces) = 0;
  virtual void Remove() = 0;
};

// How the card about to start stands with the journal found in the store.
struct JournalStart {
  bool Journaled = true;      // false when the journal cannot be used; the card then runs without
  bool Resumed = false;       // a journal was found good: the card goes on from its records
  JournalHeader Header{};     // what the card that runs read at its start
  std::string Records{};      // the records to replay
  std::size_t RecordsAt = 0;  // where they start in the journal
  std::string Problem{};      // one line for the user, or empty
};

// First completes the commit of a card whose end was being saved; then resumes a journal that
// can be resumed, sets any other aside and starts a fresh card from the files as they are.
JournalStart StartJournal(JournalStore& store, DataFiles& files, const DataFileNames& names);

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
// on live. Writing a record allocates nothing. A journal that cannot be written is removed, and
// the card goes on without one.
class JournalScreen : public MachineDecorator {
 public:
  // Without `start.Journaled`, the store is never touched and nothing is replayed.
  JournalScreen(Machine& inner, JournalStore& store, const JournalStart& start,
                GoingLive going_live);

  KeyCode ReadKeyCode() override;
  void Wait(int ms) override;
  void StartTone(int hz) override;
  void StopTone() override;
  TimeOfDay Now() override;
  // A run-time error ends the card for good: the journal goes with it.
  [[noreturn]] void EndRun(int code, std::string_view message) override;

  bool Replaying() const { return next_ < records_.size(); }
  // Saves the card's end into `files`: the commit is written and flushed, the files replaced,
  // their updates given back, the journal removed. When a step fails the journal stays, and
  // completes the card at the next start; nothing more is journaled.
  CardSaveResult SaveCard(DataFiles& files, std::span<const FileContent> contents);
  // The card's end cannot be saved now: the journal stays to save it at the next start.
  CardSaveResult KeepCard(std::string_view name, int error);

 private:
  // The payload of the next record when it carries `tag`; otherwise the replay ends there.
  const std::uint8_t* NextReplayed(std::uint8_t tag);
  void GoLive();
  void Record(const JournalRecord& record);
  int Append(JournalStore& store, std::span<const std::string_view> pieces);
  void Remove();

  JournalStore* store_;  // null once journaling has stopped
  std::string header_;   // written before the first record
  bool created_;         // the journal exists on disk with its header
  std::string records_;
  std::size_t records_at_;
  std::size_t next_ = 0;
  GoingLive going_live_;
  ReplaySummary summary_;
  int tone_hz_ = 0;  // the tone a replay left on, started when the card goes live
};

// The data files of a journaled card. Outside an update the card reads them as its header holds
// them, so its replay reads what it read; in an update they are read as they are now. The card's
// end is saved through the journal. An unjournaled card reads them as they are.
class JournalFiles : public DataFiles {
 public:
  JournalFiles(DataFiles& inner, JournalScreen& journal, const JournalStart& start,
               const DataFileNames& names);

  int OpenForReading(std::string_view name) override;
  int ReadByte() override;
  int ReadError() const override;
  void CloseReading() override;
  int ReplaceFile(std::string_view name, std::string_view content) override {
    return inner_.ReplaceFile(name, content);
  }
  std::string_view Where() const override { return inner_.Where(); }
  int BeginUpdate(std::string_view name) override;
  void EndUpdate() override;
  CardSaveResult SaveCard(std::span<const FileContent> files) override {
    return journal_.SaveCard(inner_, files);
  }
  CardSaveResult CardNotSaved(std::string_view name, int error) override {
    return journal_.KeepCard(name, error);
  }

 private:
  DataFiles& inner_;
  JournalScreen& journal_;
  const JournalHeader& header_;
  bool journaled_;
  DataFileNames names_;
  int updates_ = 0;                       // updates held
  const FileAtStart* serving_ = nullptr;  // the file being read from the header
  std::size_t position_ = 0;
};

}  // namespace kestora
