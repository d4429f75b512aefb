#include "records/champion_ranking.h"

namespace kestora {

void EnterChampion(Champions& champions, const Bettor& bettor) {
  int j = 1;
  while (j <= champions.FilledChampions && champions.Entries[j].Money >= bettor.Money) ++j;
  constexpr int kLast = static_cast<int>(decltype(Champions::Entries)::size());
  for (int k = kLast; k > j; --k) champions.Entries[k] = champions.Entries[k - 1];
  champions.Entries[j] = ChampionEntry{bettor.Name, bettor.Money, bettor.Money, bettor.Money < 0};
  ++champions.FilledChampions;
}

}  // namespace kestora
