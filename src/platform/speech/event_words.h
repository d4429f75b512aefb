#pragma once
// The words of the game's events (platform/game_event.h), at either level, and what the boards
// last told, so a player can ask for one post, one pair or the scoreboard without hearing them
// all. Nothing here looks at the screen: every word comes from what the game reported.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/game_event.h"
#include "platform/speech/speech_level.h"

namespace kestora {

struct EventSaid {
  std::string Words;
  Politeness Urgency = Politeness::Polite;
  // The event tells everything drawn since the previous key read, which is then not read out.
  bool Describes = false;
  // The words of the event in full, for the whole screen said again.
  std::string Full;
};

class EventWords {
 public:
  // The words of `event` at `level`; what it tells is kept for the questions below.
  EventSaid Said(const GameEvent& event, SpeechLevel level);

  // "Post 3, Churruca: win 6 to 1, place 2 to 1, show 8 to 5. 4 games, 1 win ..."; the post is
  // kept as the latest of a pair.
  std::string Post(int post);
  // The pair of the last two posts asked: "Quinela 1 and 5 at 42 to 1", "Perfecta 1 then 5 ...".
  std::string Pair(bool in_order) const;
  std::string Scoreboard() const;

 private:
  struct Row {
    std::string Name;
    Price Win, Place, Show;
    bool Odds = false;
    RecordLine Record;  // Name unused
    bool Recorded = false;
  };
  struct Score {
    int Post = 0;
    std::string Name;
    int Points = 0;
  };

  EventSaid Say(const PointReady& e, SpeechLevel level);
  EventSaid Say(const BallCaught&, SpeechLevel) { return {}; }
  EventSaid Say(const PointWon& e, SpeechLevel level);
  EventSaid Say(const PlayoffStarts& e, SpeechLevel level);
  EventSaid Say(const GameWon& e, SpeechLevel level);
  EventSaid Say(const OddsBoardShown& e, SpeechLevel level);
  EventSaid Say(const RecordsBoardShown& e, SpeechLevel level);
  EventSaid Say(const PairOddsShown& e, SpeechLevel level);
  EventSaid Say(const ResultsShown& e, SpeechLevel level);
  EventSaid Say(const ChampionsShown& e, SpeechLevel level);
  EventSaid Say(const TurnStarts& e, SpeechLevel level);
  EventSaid Say(const CountHighlighted& e, SpeechLevel level);
  EventSaid Say(const PostHighlighted& e, SpeechLevel level);
  EventSaid Say(const Typed& e, SpeechLevel level);
  EventSaid Say(const BetReadBack& e, SpeechLevel level);
  EventSaid Say(const BetTaken& e, SpeechLevel level);
  EventSaid Say(const BetSettled& e, SpeechLevel level);
  EventSaid Say(const ContinueAnswered& e, SpeechLevel level);

  std::string RowWords(int post, bool odds, bool record) const;

  Row& RowOf(int post);

  std::array<Row, kBoardPosts + 1> rows_;  // by post; 0 holds any other post
  std::array<PairLine, kBoardPosts*(kBoardPosts - 1)> quinela_, perfecta_;
  std::size_t quinelas_ = 0, perfectas_ = 0;
  std::array<Score, kBoardPosts> scoreboard_;
  std::size_t scores_ = 0;
  int scoreboard_game_ = 0, scoreboard_target_ = 0;
  bool records_last_ = false;  // the records board was the board shown last
  std::string last_board_;     // the words of the board shown last in full, to say it once
  bool new_round_ = true;      // the next point starts a game or a playoff round
  bool in_playoff_ = false;
  bool rally_told_ = false;  // the keys of the rally have been said
  int asked_[2] = {0, 0};    // the last two posts asked, older first
};

}  // namespace kestora
