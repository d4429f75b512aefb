#pragma once
// What the game tells the machine about a moment it draws: a point won, a game's placings, a
// board with its rows, whose turn it is, a bet taken. A backend that speaks makes its words from
// these; one that does not ignores them. The texts and lists an event holds belong to the game
// and are valid only during the call that reports it.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

namespace kestora {

// The posts a board names, 1 to kBoardPosts.
constexpr int kBoardPosts = 8;

// A player on his post.
struct Seat {
  std::int16_t Post = 0;  // 0: nobody
  std::string_view Name;
};

// Straight odds, Over to Under.
struct Price {
  std::int64_t Over = 0;
  std::int64_t Under = 1;
};

enum class BetKind : std::uint8_t { Win, Place, Show, Quinela, Perfecta, Trifecta };

// A bet as its bettor chose it: one post, or two or three in the order chosen.
struct BetTold {
  BetKind Kind = BetKind::Win;
  Seat Posts[3];
  std::int64_t Dollars = 0;
};

// The rally.
struct ScoreLine {
  Seat Player;
  std::int16_t Points = 0;
};
// The scoreboard of the point about to be played: Board[0] holds the court, Board[1] receives.
struct PointReady {
  std::int16_t Game = 0;
  std::span<const ScoreLine> Board;
  std::int16_t PointsToWin = 0;
};
struct BallCaught {};
struct PointWon {
  Seat Winner;
  std::int16_t Gained = 0;
  std::int16_t Score = 0;
  Seat Next;             // who comes on against him
  bool Decides = false;  // the winner has the points to win the game or playoff round
};
// A playoff for the places First .. Last (2 or 3) among tied players, to PointsToWin.
struct PlayoffStarts {
  std::int16_t First = 0, Last = 0;
  std::span<const ScoreLine> Entrants;
  std::int16_t PointsToWin = 0;
};
struct GameWon {
  std::int16_t Game = 0;
  Seat Placings[3];  // first, second, third
};

// The boards.
struct OddsLine {
  Seat Player;
  Price Win, Place, Show;
};
struct PairLine {
  std::int16_t First = 0, Second = 0;
  std::int64_t Odds = 0;  // to 1
};
struct OddsBoardShown {
  bool Closing = false;  // the final odds, once betting has closed
  std::int16_t Game = 0;
  Seat Bettor;  // Post: the bettor's number; 0 on the closing board
  std::int64_t Cents = 0;
  std::span<const OddsLine> Rows;
  std::span<const PairLine> Quinela;   // first post below second
  std::span<const PairLine> Perfecta;  // in order
};
struct RecordLine {
  Seat Player;
  std::int16_t Games = 0, Wins = 0, Places = 0, Shows = 0;
};
struct RecordsBoardShown {
  std::span<const RecordLine> Rows;
};
struct PairOddsShown {
  bool InOrder = false;  // perfecta odds; else quinela
  std::span<const PairLine> Pairs;
};
struct ResultsShown {
  std::int16_t Game = 0;
  Seat Placed[3];
  Price Win, Place[2], Show[3];  // of the first; the first two; all three
  PairLine Quinela, Perfecta;
  std::int64_t TrifectaDollars = 0;
};
struct ChampionLine {
  std::string_view Name;
  std::int64_t Cents = 0;
};
struct ChampionsShown {
  std::span<const ChampionLine> Rows;  // the names entered, best first; may be empty
};

// Betting.
struct TurnStarts {
  std::int16_t Game = 0;
  Seat Bettor;  // Post: the bettor's number
  std::int64_t Cents = 0;
};
struct CountHighlighted {
  std::int16_t Count = 0;
};
struct PostHighlighted {
  Seat Choice;
};
// A character typed into a name or a stake, or erased (Character 0); Now is the text after it.
struct Typed {
  char Character = 0;
  char Erased = 0;
  std::string_view Now;
};
struct BetReadBack {
  BetTold Bet;
};
struct BetTaken {
  Seat Bettor;
  BetTold Bet;
  std::int64_t Cents = 0;  // left after it
};
struct BetSettled {
  Seat Bettor;
  BetTold Bet;
  std::int64_t PayoffCents = 0;  // 0: the bet lost
  std::int64_t Cents = 0;        // after it
};
struct ContinueAnswered {
  char Key = 0;
  bool CardOver = false;
};

// Every event above, for the lists below.
#define KESTORA_GAME_EVENTS(X)                                                               \
  X(PointReady)                                                                              \
  X(BallCaught)                                                                              \
  X(PointWon)                                                                                \
  X(PlayoffStarts) X(GameWon) X(OddsBoardShown) X(RecordsBoardShown) X(PairOddsShown)        \
      X(ResultsShown) X(ChampionsShown) X(TurnStarts) X(CountHighlighted) X(PostHighlighted) \
          X(Typed) X(BetReadBack) X(BetTaken) X(BetSettled) X(ContinueAnswered)

// One of the events, made from any of them. A tagged union rather than std::variant: the page's
// build lists every function by name, and the variant's names spell out all its alternatives.
class GameEvent {
 public:
#define KESTORA_EVENT_KIND(Name) Name,
  enum class Kind : std::uint8_t { KESTORA_GAME_EVENTS(KESTORA_EVENT_KIND) };
#undef KESTORA_EVENT_KIND

#define KESTORA_EVENT_FROM(Name)                 \
  GameEvent(const Name& e) : kind_(Kind::Name) { \
    std::construct_at(&held_.Name##_, e);        \
  }
  KESTORA_GAME_EVENTS(KESTORA_EVENT_FROM)  // NOLINT: made from any event, implicitly
#undef KESTORA_EVENT_FROM

  Kind What() const {
    return kind_;
  }
  // The event as an `E`, or nothing when it is another.
  template <class E>
  const E* As() const;

 private:
  union Held {
    Held() {}
#define KESTORA_EVENT_MEMBER(Name) Name Name##_;
    KESTORA_GAME_EVENTS(KESTORA_EVENT_MEMBER)
#undef KESTORA_EVENT_MEMBER
  };
  Kind kind_;
  Held held_;
};

#define KESTORA_EVENT_AS(Name)                             \
  template <>                                              \
  inline const Name* GameEvent::As<Name>() const {         \
    return kind_ == Kind::Name ? &held_.Name##_ : nullptr; \
  }
KESTORA_GAME_EVENTS(KESTORA_EVENT_AS)
#undef KESTORA_EVENT_AS

// Calls visit(e) with the event `event` holds, as its own type.
template <class Visit>
decltype(auto) VisitEvent(const GameEvent& event, Visit&& visit) {
  switch (event.What()) {
#define KESTORA_EVENT_CASE(Name) \
  case GameEvent::Kind::Name:    \
    return visit(*event.As<Name>());
    KESTORA_GAME_EVENTS(KESTORA_EVENT_CASE)
#undef KESTORA_EVENT_CASE
  }
  std::abort();  // not reached: every kind has its case
}

}  // namespace kestora
