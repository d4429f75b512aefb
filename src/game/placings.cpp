#include "game/placings.h"

#include "game/point_play.h"
#include "run/run.h"

namespace kestora {
namespace {

// The seats of the lineup once sorted by points, rising: the best scores are the last seats.
constexpr int kTopSeat = kPosts, kSecondSeat = kPosts - 1, kThirdSeat = kPosts - 2,
              kFourthSeat = kPosts - 3;

// The entrants: Lineup[n] and every entry below it with the same points, down to the first
// entry with other points. After SortLineup these are all players with that score.
void CollectEntrants(GameState& game, int n) {
  const std::int16_t points = game.Lineup[n].Points;
  game.PlayoffCount = 0;
  for (int i = n; i >= 1 && game.Lineup[i].Points == points; --i) {
    game.Playoff[++game.PlayoffCount] = game.Lineup[i];
  }
}

// The entrants become the lineup, keeping their game points; the other entries are blank.
void SeatEntrants(GameState& game) {
  game.LineupSize = game.PlayoffCount;
  for (int i = 1; i <= kPosts; ++i) {
    game.Lineup[i] = i <= game.PlayoffCount ? game.Playoff[i] : kBlankEntry;
  }
}

// The holder of the court leaves the playoff; the others move up and keep their points.
void RemoveHolder(GameState& game) {
  for (int i = 1; i < game.LineupSize; ++i) game.Lineup[i] = game.Lineup[i + 1];
  game.Lineup[game.LineupSize] = kBlankEntry;
  --game.LineupSize;
  --game.PlayoffCount;
}

void ReportPlayoff(Run& run, int first_place, int last_place) {
  const GameState& game = run.game;
  ScoreLine entrants[kPosts];
  for (int i = 1; i <= game.LineupSize; ++i) {
    entrants[i - 1] = {{game.Lineup[i].Post, game.Lineup[i].Name}, game.Lineup[i].Points};
  }
  run.io.Report(PlayoffStarts{
      static_cast<std::int16_t>(first_place), static_cast<std::int16_t>(last_place),
      std::span(entrants, static_cast<std::size_t>(game.LineupSize)), game.PointsToWin});
}

void ReportPlacings(Run& run) {
  const GameState& game = run.game;
  GameWon won{run.card.GameNumber, {}};
  for (int i = 1; i <= 3; ++i) won.Placings[i - 1] = {game.Placing[i].Post, game.Placing[i].Name};
  run.io.Report(won);
}

// Two entrants play a single point; more play on to the target of 7, like the game. The winner
// then holds the court, and with two entrants the loser is his challenger.
void PlayPlayoffRound(Run& run, int first_place, int last_place) {
  if (run.game.LineupSize == 2) run.game.PointsToWin = 1;
  ReportPlayoff(run, first_place, last_place);
  if (run.game.LineupSize == 2) {
    PlayNextPoint(run);
  } else {
    PlayGame(run);
  }
}

void UpdateCareerCounts(Run& run) {
  const GameState& game = run.game;
  for (const std::int16_t post : game.SlotPost) {
    Player& player = run.roster[game.PostPlayers[post].Number];
    CountOneMore(player.Games);
    if (post == game.Placing[kFirstPlace].Post) {
      CountOneMore(player.Wins);
    } else if (post == game.Placing[kSecondPlace].Post) {
      CountOneMore(player.Places);
    } else if (post == game.Placing[kThirdPlace].Post) {
      CountOneMore(player.Shows);
    }
  }
}

}  // namespace

void SortLineup(GameState& game) {
  auto& lineup = game.Lineup;
  for (int i = 2; i <= kPosts; ++i) {
    const LineupEntry moving = lineup[i];
    int j = i;
    for (; j > 1 && lineup[j - 1].Points >= moving.Points; --j) lineup[j] = lineup[j - 1];
    lineup[j] = moving;
  }
}

void RunPlayoff(Run& run, int n) {
  GameState& game = run.game;
  CollectEntrants(game, n);
  SeatEntrants(game);
  const bool two_entrants = game.PlayoffCount == 2;
  PlayPlayoffRound(run, n == kThirdSeat ? kThirdPlace : kSecondPlace,
                   n == kThirdSeat || two_entrants ? kThirdPlace : kSecondPlace);
  if (n == kThirdSeat) {  // third place alone
    game.Placing[kThirdPlace] = game.Lineup[kHolderSeat];
    return;
  }
  game.Placing[kSecondPlace] = game.Lineup[kHolderSeat];
  if (two_entrants) {
    game.Placing[kThirdPlace] = game.Lineup[kChallengerSeat];
    return;
  }
  RemoveHolder(game);
  PlayPlayoffRound(run, kThirdPlace, kThirdPlace);
  game.Placing[kThirdPlace] = game.Lineup[kHolderSeat];
}

void DecidePlacings(Run& run) {
  GameState& game = run.game;
  const auto& lineup = game.Lineup;
  SortLineup(game);
  game.Placing[kFirstPlace] = lineup[kTopSeat];
  if (lineup[kSecondSeat].Points > lineup[kThirdSeat].Points) {
    game.Placing[kSecondPlace] = lineup[kSecondSeat];
    if (lineup[kThirdSeat].Points > lineup[kFourthSeat].Points) {
      game.Placing[kThirdPlace] = lineup[kThirdSeat];
    } else {
      RunPlayoff(run, kThirdSeat);
    }
  } else {
    RunPlayoff(run, kSecondSeat);
  }
  ReportPlacings(run);
  UpdateCareerCounts(run);
}

}  // namespace kestora
