#pragma once
// The machines every binary wraps round its backend, built in the one order they go: the backend,
// a recorder of every call (the headless transcript), the spoken screen, the card's journal; and
// the data files as the journal shows them. The run is given Io() and Files(). A stack without a
// journal store (a table's follower, whose card is the host's) has no journal: its Io() is the
// spoken screen, the recorder or the backend, and its Files() the files as they are.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/card_journal.h"
#include "platform/data_files.h"
#include "platform/machine.h"
#include "platform/machine_decorator.h"
#include "platform/speech/spoken_screen.h"
#include "platform/storage/journal.h"

namespace kestora {

struct MachineLayers {
  // Wraps the backend in a machine that records what the game does; empty: nothing is recorded.
  std::function<std::unique_ptr<Machine>(Machine& backend)> Recorder{};
  // Where the spoken screen's words go; none: the screens are not spoken.
  std::optional<SpeechSink> Speech{};
  SpeechLevel SpeechDetail = SpeechLevel::Brief;
  // Called when a card cut off earlier has been replayed and goes on (the spoken screen then says
  // the screen on view afresh).
  GoingLive OnGoingLive{};
  // Given one line for the user about a journal that could not be resumed.
  std::function<void(const std::string& problem)> JournalProblem{};
  // Empty: the journal starts at once. Otherwise it starts at the game's first key read, wait,
  // tone, time of day or use of the data files, right after this is called: the page shows its
  // first frame there, so the title is painted before the journal reads IndexedDB.
  std::function<void()> StartJournalLater{};
};

// The card's journal round the machine below it, started when the game first needs it (at once
// unless the layers wait for it). The calls the journal takes part in go through it; drawing goes
// straight to the machine below, as the journal passes it through unchanged.
class LateJournal : public MachineDecorator {
 public:
  LateJournal(Machine& below, DataFiles& files, JournalStore& store, MachineLayers& layers);

  CardJournal& Journal();
  bool Started() const { return journal_.has_value(); }
  bool Replaying() const { return journal_ && journal_->Replaying(); }

  KeyCode ReadKeyCode() override { return Journal().Io().ReadKeyCode(); }
  void Wait(int ms) override { Journal().Io().Wait(ms); }
  void StartTone(int hz) override { Journal().Io().StartTone(hz); }
  void StopTone() override { Journal().Io().StopTone(); }
  TimeOfDay Now() override { return Journal().Io().Now(); }
  [[noreturn]] void EndRun(int code, std::string_view message) override;

 private:
  DataFiles& files_;
  JournalStore& store_;
  GoingLive going_live_;
  std::function<void(const std::string&)> problem_;
  std::function<void()> before_start_;
  std::optional<CardJournal> journal_;
};

// The data files as the journal shows them, through LateJournal.
class LateJournalFiles : public DataFiles {
 public:
  LateJournalFiles(DataFiles& files, LateJournal& journal) : files_(files), journal_(journal) {}

  int OpenForReading(std::string_view name) override { return Journaled().OpenForReading(name); }
  int ReadByte() override { return Journaled().ReadByte(); }
  int ReadError() const override { return journal_.Journal().Files().ReadError(); }
  void CloseReading() override { Journaled().CloseReading(); }
  int ReplaceFile(std::string_view name, std::string_view content) override {
    return Journaled().ReplaceFile(name, content);
  }
  std::string_view Where() const override { return files_.Where(); }
  int BeginUpdate(std::string_view name) override { return Journaled().BeginUpdate(name); }
  void EndUpdate() override { Journaled().EndUpdate(); }
  CardSaveResult SaveCard(std::span<const FileContent> files) override {
    return Journaled().SaveCard(files);
  }
  CardSaveResult CardNotSaved(std::string_view name, int error) override {
    return Journaled().CardNotSaved(name, error);
  }

 private:
  DataFiles& Journaled() { return journal_.Journal().Files(); }

  DataFiles& files_;
  LateJournal& journal_;
};

class MachineStack {
 public:
  MachineStack(Machine& backend, DataFiles& files, JournalStore* store, MachineLayers layers);

  // What the run is given.
  Machine& Io() { return journal_ ? static_cast<Machine&>(*journal_) : top_; }
  DataFiles& Files() { return journal_files_ ? static_cast<DataFiles&>(*journal_files_) : files_; }
  // The journal, started now if it was waiting; only for a stack with a journal store.
  CardJournal& Journal() { return journal_->Journal(); }
  // Whether the journal has started, and whether it is replaying the card it resumed.
  bool JournalStarted() const { return journal_ && journal_->Started(); }
  bool Replaying() const { return journal_ && journal_->Replaying(); }
  // The spoken screen, for the questions the backend's keys ask of it; null when not spoken.
  SpokenScreen* Spoken() { return spoken_ ? &*spoken_ : nullptr; }

 private:
  // Builds the recorder and the spoken screen over the backend, as the layers ask; returns the
  // top of them, which the journal wraps.
  Machine& Below(Machine& backend, MachineLayers& layers);

  std::unique_ptr<Machine> recorder_;
  std::optional<SpokenScreen> spoken_;
  Machine& top_;  // the top of the machines below the journal
  DataFiles& files_;
  std::optional<LateJournal> journal_;
  std::optional<LateJournalFiles> journal_files_;
};

}  // namespace kestora
