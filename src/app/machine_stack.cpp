#include "app/machine_stack.h"

#include <utility>

namespace kestora {

LateJournal::LateJournal(Machine& below, DataFiles& files, JournalStore& store,
                         MachineLayers& layers)
    : MachineDecorator(below),
      files_(files),
      store_(store),
      going_live_(std::move(layers.OnGoingLive)),
      problem_(std::move(layers.JournalProblem)),
      before_start_(std::move(layers.StartJournalLater)) {
  if (!before_start_) Journal();
}

CardJournal& LateJournal::Journal() {
  if (!journal_) {
    if (before_start_) before_start_();
    journal_.emplace(Inner(), files_, store_, std::move(going_live_));
    if (!journal_->Problem().empty() && problem_) problem_(journal_->Problem());
  }
  return *journal_;
}

void LateJournal::EndRun(int code, std::string_view message) {
  if (journal_) journal_->Io().EndRun(code, message);
  MachineDecorator::EndRun(code, message);
}

MachineStack::MachineStack(Machine& backend, DataFiles& files, JournalStore* store,
                           MachineLayers layers)
    : top_(Below(backend, layers)), files_(files) {
  if (store == nullptr) return;
  journal_.emplace(top_, files_, *store, layers);
  journal_files_.emplace(files_, *journal_);
}

Machine& MachineStack::Below(Machine& backend, MachineLayers& layers) {
  Machine* below = &backend;
  if (layers.Recorder) {
    recorder_ = layers.Recorder(*below);
    below = recorder_.get();
  }
  if (layers.Speech) {
    below = &spoken_.emplace(*below, std::move(*layers.Speech), layers.SpeechDetail);
    layers.OnGoingLive = [this, going_live =
                                    std::move(layers.OnGoingLive)](const ReplaySummary& replayed) {
      spoken_->StartAfresh();
      if (going_live) going_live(replayed);
    };
  }
  return *below;
}

}  // namespace kestora
