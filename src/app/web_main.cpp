// The browser's entry point: plays one card after another on the page. A card ends at its last
// screen, at a run-time error or when the page abandons it; between cards the page shows how the
// card ended and offers "Play again". The card in progress is journaled beside the data files, so
// a reloaded or reopened page resumes it where it stopped.
#include <emscripten.h>

#include <memory>
#include <optional>
#include <utility>

#include "app/card.h"
#include "app/card_journal.h"
#include "platform/machine_decorator.h"
#include "platform/speech/spoken_screen.h"
#include "platform/web/web_files.h"
#include "platform/web/web_journal.h"
#include "platform/web/web_screen.h"
#include "records/players_file.h"
#include "run/run.h"

namespace kestora {
namespace {

// Where the page puts an uploaded players file while it is checked.
constexpr std::string_view kUploadFolder = "/upload";

// clang-format off
EM_JS(void, page_card_started, (), { Module.kestoraCardStarted(); });
EM_JS(void, page_card_ended, (int code), { Module.kestoraCardEnded(code); });
EM_JS(void, page_card_resumed, (), { Module.kestoraCardResumed(); });
EM_ASYNC_JS(void, page_wait_for_play_again, (), { await Module.kestoraPlayAgain(); });
EM_JS(void, page_say, (const char* text, int length), {
  Module.kestoraSay(UTF8ToString(text, length));
});
EM_JS(void, page_cue, (), { Module.kestoraCue(); });
EM_JS(void, page_screen_words, (const char* text, int length), {
  Module.kestoraScreenWords(UTF8ToString(text, length));
});
EM_JS(void, page_reject_upload, (const char* text, int length), {
  Module.kestoraRejectUpload(UTF8ToString(text, length));
});
// clang-format on

// The card's journal, started when the game first reads a key, waits, sounds, takes the time of
// day or uses the data files, once the frame drawn by then is on the page: the title is painted
// before the journal reads the data files from IndexedDB. Drawing goes straight to the screen, as
// the journal passes it through unchanged.
class JournalOnFirstUse : public MachineDecorator {
 public:
  JournalOnFirstUse(WebScreen& web, Machine& screen, DataFiles& files, JournalStore& store,
                    GoingLive going_live)
      : MachineDecorator(screen),
        web_(web),
        files_(files),
        store_(store),
        going_live_(std::move(going_live)) {}

  CardJournal& Journal() {
    if (!journal_) {
      web_.ShowFrame();
      journal_.emplace(Inner(), files_, store_, std::move(going_live_));
      if (!journal_->Problem().empty()) web_.Warn(journal_->Problem());
    }
    return *journal_;
  }
  bool Started() const { return journal_.has_value(); }

  KeyCode ReadKeyCode() override { return Journal().Io().ReadKeyCode(); }
  void Wait(int ms) override { Journal().Io().Wait(ms); }
  void StartTone(int hz) override { Journal().Io().StartTone(hz); }
  void StopTone() override { Journal().Io().StopTone(); }
  TimeOfDay Now() override { return Journal().Io().Now(); }
  [[noreturn]] void EndRun(int code, std::string_view message) override {
    if (journal_) journal_->Io().EndRun(code, message);
    MachineDecorator::EndRun(code, message);
  }

 private:
  WebScreen& web_;
  DataFiles& files_;
  JournalStore& store_;
  GoingLive going_live_;
  std::optional<CardJournal> journal_;
};

// The data files as the journal shows them, through JournalOnFirstUse.
class JournaledFiles : public DataFiles {
 public:
  JournaledFiles(DataFiles& files, JournalOnFirstUse& journal) : files_(files), journal_(journal) {}

  int OpenForReading(std::string_view name) override {
    return journal_.Journal().Files().OpenForReading(name);
  }
  int ReadByte() override { return journal_.Journal().Files().ReadByte(); }
  int ReadError() const override { return journal_.Journal().Files().ReadError(); }
  void CloseReading() override { journal_.Journal().Files().CloseReading(); }
  int ReplaceFile(std::string_view name, std::string_view content) override {
    return journal_.Journal().Files().ReplaceFile(name, content);
  }
  std::string_view Where() const override { return files_.Where(); }
  int BeginUpdate(std::string_view name) override {
    return journal_.Journal().Files().BeginUpdate(name);
  }
  void EndUpdate() override { journal_.Journal().Files().EndUpdate(); }
  CardSaveResult SaveCard(std::span<const FileContent> files) override {
    return journal_.Journal().Files().SaveCard(files);
  }
  CardSaveResult CardNotSaved(std::string_view name, int error) override {
    return journal_.Journal().Files().CardNotSaved(name, error);
  }

 private:
  DataFiles& files_;
  JournalOnFirstUse& journal_;
};

// Plays one card, or goes on with the one the journal holds; returns its exit code. A card the
// page abandons is thrown away with its journal.
int PlayCard(const WebOptions& options, DataFiles& files, JournalStore& journal_store) {
  const auto screen = std::make_unique<WebScreen>(options);
  // Every screen's words go to the page, which puts them in its live region for screen readers;
  // a catch in the rally gives a short sound instead. The whole screen's words are kept there
  // for Alt+R.
  SpokenScreen spoken(*screen, {[](std::string_view words) {
                                  page_say(words.data(), static_cast<int>(words.size()));
                                },
                                [] { page_cue(); },
                                [](std::string_view view) {
                                  page_screen_words(view.data(), static_cast<int>(view.size()));
                                }});
  page_card_started();
  JournalOnFirstUse journal(
      *screen, spoken, files, journal_store, [&](const ReplaySummary& replayed) {
        screen->SkipAhead(replayed.WaitedMs +
                          static_cast<std::int64_t>(replayed.Keys) * options.KeyMs);
        page_card_resumed();
      });
  JournaledFiles journaled_files(files, journal);
  Random random;
  Run run{journal, journaled_files, random};
  const int code = RunCardToExit(run);
  if (code == kCardAbandoned && journal.Started()) journal_store.Remove();
  return code;
}

}  // namespace
}  // namespace kestora

// Checks the players file the page has put in the upload folder with the game's own reader.
// Returns 0 when it is well formed, otherwise the run-time error code, whose report the page
// shows.
extern "C" EMSCRIPTEN_KEEPALIVE int kestora_check_upload() {
  using namespace kestora;
  WebFiles upload(kUploadFolder, false);
  Roster roster;
  const PlayersFileResult result = ReadPlayersFile(upload, roster);
  if (result.Code != 0) {
    page_reject_upload(result.Message.View().data(), static_cast<int>(result.Message.size()));
  }
  return result.Code;
}

int main() {
  using namespace kestora;
  WebOptions options = ReadPageOptions();
  options.AfterFirstFrame = BeginMountingDataFolder;
  WebFiles files(kDataFolder, true);
  WebJournal journal(kJournalFolder, files);
  for (;;) {
    const int code = PlayCard(options, files, journal);
    if (code == kCardAbandoned) continue;
    page_card_ended(code);
    page_wait_for_play_again();
  }
}
