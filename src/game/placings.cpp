#include "game/placings.h"

#include "game/point_play.h"
#include "run/run.h"

namespace kestora {
namespace {

constexpr int kWinner = kPosts;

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

// Two entrants play a single point; more play on to the target of 7, like the game. The winner
// is then Lineup[1], and with two entrants the loser Lineup[2].
void PlayPlayoffRound(Run& run) {
  if (run.game.LineupSize == 2) {
    run.game.PointsToWin = 1;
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
    if (post == game.Placing[1].Post) {
      CountOneMore(player.Wins);
    } else if (post == game.Placing[2].Post) {
      CountOneMore(player.Places);
    } else if (post == game.Placing[3].Post) {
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
  PlayPlayoffRound(run);
  if (n == 6) {  // third place alone
    game.Placing[3] = game.Lineup[1];
    return;
  }
  game.Placing[2] = game.Lineup[1];
  if (two_entrants) {
    game.Placing[3] = game.Lineup[2];
    return;
  }
  RemoveHolder(game);
  PlayPlayoffRound(run);
  game.Placing[3] = game.Lineup[1];
}

void DecidePlacings(Run& run) {
  GameState& game = run.game;
  const auto& lineup = game.Lineup;
  SortLineup(game);
  game.Placing[1] = lineup[kWinner];
  if (lineup[7].Points > lineup[6].Points) {
    game.Placing[2] = lineup[7];
    if (lineup[6].Points > lineup[5].Points) {
      game.Placing[3] = lineup[6];
    } else {
      RunPlayoff(run, 6);
    }
  } else {
    RunPlayoff(run, 7);
  }
  UpdateCareerCounts(run);
}

}  // namespace kestora
