#pragma once
// The card: introduction, sign-up, up to 14 games, records saved at the end.

namespace kestora {

struct Run;

// Lets a test tool look at the run between the steps of every game; the game never needs one.
class CardObserver {
 public:
  virtual ~CardObserver() = default;
  virtual void BettingClosed(const Run&) {}
  virtual void GameSettled(const Run&) {}
};

// Runs one whole card; returns the exit code (0 after a completed card).
int RunCard(Run& run, CardObserver* observer = nullptr);

// Runs one whole card as RunCard does, also when the run ends at once (RunEnd): returns the exit
// code either way.
int RunCardToExit(Run& run, CardObserver* observer = nullptr);

}  // namespace kestora
