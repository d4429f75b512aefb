#pragma once
// A player for the benchmarks: answers every screen of the card from the texts just drawn, so a
// whole card runs on any backend without a key script. Two bettors sign up; in every game each
// places one $2 Win bet on the first post and stops; the card runs `games` games. PlanBets
// changes the bettors and the bets.
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "platform/headless/text_watcher.h"
#include "platform/key_codes.h"
#include "platform/machine.h"

namespace kestora::bench {

// The pause of one rally frame.
constexpr int kFrameWaitMs = 5;

template <class Base>
class AutoPlayer : public TextWatcher<Base> {
 public:
  template <class... Args>
  explicit AutoPlayer(int games, Args&&... args)
      : TextWatcher<Base>(std::forward<Args>(args)...), games_(games) {}
  void Wait(int ms) override {
    Base::Wait(ms);
    waited_ms_ += ms;
    if (ms == kFrameWaitMs) ++frames_;
  }
  KeyCode ReadKeyCode() override { return NextKey(); }

  // `bettors` (1 to 4) sign up and place `bets` $1 Show bets on the first post over the card,
  // spread evenly over their turns.
  void PlanBets(int bettors, int bets) {
    bettors_ = bettors;
    planned_bets_ = bets;
  }

  long long WaitedMs() const { return waited_ms_; }
  long long Frames() const { return frames_; }
  int BetsPlaced() const { return bets_placed_; }

 protected:
  // The next key code that answers the screen on view.
  KeyCode NextKey() {
    if (size_ == 0) Answer();
    const KeyCode key = pending_[head_];
    head_ = (head_ + 1) % pending_.size();
    --size_;
    return key;
  }

 private:
  enum class Cue { None, Bettors, Name, Menu, Correct, Another, Continue };

  void Notice(int, int, std::string_view s) override {
    if (s.starts_with("How many bettors")) cue_ = Cue::Bettors;
    if (s.find("enter your name") != std::string_view::npos) cue_ = Cue::Name;
    if (s.starts_with("Esc - End betting")) cue_ = Cue::Menu;
    if (s.starts_with("Is this bet correct?")) cue_ = Cue::Correct;
    if (s.starts_with("Do you wish to place another bet?")) cue_ = Cue::Another;
    if (s.starts_with("Do you wish to continue")) cue_ = Cue::Continue;
  }

  // Queues the keys that answer the screen on view; any key goes on elsewhere.
  void Answer() {
    switch (std::exchange(cue_, Cue::None)) {
      case Cue::Bettors:
        for (int b = 1; b < bettors_; ++b) Queue({key::Extended, key::Down});
        return Queue({key::Enter});
      case Cue::Name:
        return Queue({'A', static_cast<KeyCode>('a' + names_++), key::Enter});
      case Cue::Menu:
        ++bets_placed_;
        if (planned_bets_ == 0) {
          return Queue({key::Extended, key::F1, key::Enter, '2', key::Enter});  // F1, post 1, $2
        }
        return Queue({key::Extended, key::F3, key::Enter, '1', key::Enter});  // F3, post 1, $1
      case Cue::Correct:
        return Queue({'y'});
      case Cue::Another:
        return Queue({AnotherBet() ? KeyCode{'y'} : KeyCode{'n'}});
      case Cue::Continue:
        return Queue({++games_played_ < games_ ? KeyCode{'y'} : KeyCode{'n'}});
      case Cue::None:
        return Queue({'n'});
    }
  }
  // Whether the bettor whose turn it is bets again: as many bets by the end of the turn as an
  // even share of the planned bets gives.
  bool AnotherBet() {
    const long long turns = static_cast<long long>(games_) * bettors_;
    if (bets_placed_ < planned_bets_ * (turns_ + 1) / turns) return true;
    ++turns_;
    return false;
  }
  void Queue(std::initializer_list<KeyCode> keys) {
    for (const KeyCode key : keys) {
      pending_[(head_ + size_) % pending_.size()] = key;
      ++size_;
    }
  }

  int games_;
  int games_played_ = 0;
  int bettors_ = 2;
  int planned_bets_ = 0;  // 0: one bet a turn
  int bets_placed_ = 0;
  long long turns_ = 0;
  int names_ = 0;
  Cue cue_ = Cue::None;
  std::array<KeyCode, 8> pending_{};
  std::size_t head_ = 0, size_ = 0;
  long long waited_ms_ = 0;
  long long frames_ = 0;
};

}  // namespace kestora::bench
