#pragma once
// hiscore.kst and the "Betting Champions" table.
#include <cstdint>
#include <string_view>

#include "platform/fixed_text.h"
#include "platform/one_based.h"

namespace kestora {

struct Run;
using Cents = std::int64_t;

constexpr std::string_view kChampionsFileName = "hiscore.kst";

struct ChampionEntry {
  FixedText<20> Name;
  Cents Money = 0;
};

struct Champions {
  OneBased<ChampionEntry, 15> Entries;
  std::int16_t FilledChampions = 0;
};

void ShowChampions(Run& run);
void RecordChampions(Run& run);

}  // namespace kestora
