#pragma once
// hiscore.kst and the "Betting Champions" table.
#include <cstdint>
#include <string_view>

#include "platform/fixed_text.h"
#include "platform/one_based.h"

namespace kestora {

struct Run;
class DataFiles;
using Cents = std::int64_t;

constexpr std::string_view kChampionsFileName = "hiscore.kst";
constexpr int kChampionsShown = 10;
constexpr int kChampionsNameLength = 20;

struct ChampionEntry {
  FixedText<kChampionsNameLength> Name;
  Cents Money = 0;
};

struct Champions {
  OneBased<ChampionEntry, 15> Entries;
  std::int16_t FilledChampions = 0;
};

// Fills entries 1 to 10 from the champions file: each line gives a name (its first 20
// characters) and an amount of whole cents; entries after the last line read are blank. An amount
// that is not a number (or does not fit 64 bits) ends the reading with that entry at 0 cents and
// all ten counted as filled. Returns false, with the table blank, when the file cannot be opened.
bool ReadChampionsFile(DataFiles& files, Champions& champions);

// The champions file's text for entries 1 to 10: name, 23 blanks, whole cents, CR LF.
FixedText<1024> FormatChampionsFile(const Champions& champions);

void ShowChampions(Run& run);
void RecordChampions(Run& run);

}  // namespace kestora
