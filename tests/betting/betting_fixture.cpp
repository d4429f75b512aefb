/*
 * Gives a run fixed players, slots and bankrolls, leaving the tote and the current bettor to the
 * caller.
 */
#include "betting/betting_fixture.h"

#include <string_view>

#include "records/built_in_players.h"

namespace kestora {

void SetUpTable(Run& run, int count) {
  for (int p = 1; p <= kPosts; ++p) {
    run.game.PostPlayers[p] = BuiltInPlayer(p);
    run.game.SlotPost[p] = static_cast<std::int16_t>(p);
  }
  // Four names, so count may be 4 at most.
  static constexpr std::string_view kNames[] = {"Ann", "Bob", "Cy", "Di"};
  run.card.BettorCount = static_cast<std::int16_t>(count);
  run.card.GameNumber = 1;
  for (int i = 1; i <= count; ++i) {
    run.betting.Bettors[i].Name = kNames[i - 1];
    run.betting.Bettors[i].Money = kStartingMoney;
  }
}

}  // namespace kestora
