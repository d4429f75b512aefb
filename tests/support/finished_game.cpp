/*
 * Builds a finished game by hand for tests to settle or display. The placings and the closing tote
 * are made as separate values, and FinishTwoFiveFour puts both into a caller's run and names the
 * three placed players, leaving the run's other state, such as its bets, to the caller.
 */
#include "support/finished_game.h"

namespace kestora {

OneBased<LineupEntry, 3> Finish(std::int16_t first, std::int16_t second, std::int16_t third) {
  OneBased<LineupEntry, 3> placing;
  placing[kFirstPlace].Post = first;
  placing[kSecondPlace].Post = second;
  placing[kThirdPlace].Post = third;
  return placing;
}

Tote ClosedTote() {
  Tote tote;
  tote.WinOdds[2] = {14, 1};
  tote.WinOdds[5] = {9, 5};
  tote.PlaceOdds[2] = {7, 5};
  tote.PlaceOdds[5] = {9, 5};
  tote.ShowOdds[2] = {6, 5};
  tote.ShowOdds[5] = {3, 1};
  tote.ShowOdds[4] = {6, 5};
  tote.QuinelaOdds[2][5] = {13, 1};
  tote.QuinelaOdds[5][2] = {999, 1};
  tote.PerfectaOdds[2][5] = {105, 1};
  tote.PerfectaOdds[5][2] = {55, 1};
  tote.PerfectaOdds[4][2] = {30000, 1};
  tote.TrifectaPrice = 1234;
  return tote;
}

void FinishTwoFiveFour(Run& run) {
  run.game.Placing = Finish(2, 5, 4);
  run.game.PostPlayers[2].Name.Assign("Ibarra");
  run.game.PostPlayers[5].Name.Assign("Garcia");
  run.game.PostPlayers[4].Name.Assign("Zubi");
  run.tote = ClosedTote();
}

}  // namespace kestora
