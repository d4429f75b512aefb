#pragma once
// players.kst: 50 lines of Wins Places Shows Games, read at start-up and written at the end.
#include <string_view>

#include "run/roster.h"
#include "util/fixed_text.h"

namespace kestora {

struct Run;
class CardSave;
class DataFiles;

constexpr std::string_view kPlayersFileName = "players.kst";

// What reading the players file came to: Code 0 (loaded), or the run-time error code and its
// one-line report.
struct PlayersFileResult {
  int Code = 0;
  FixedText<120> Message;
};

// Fills all 50 roster entries from the built-in data and the open file's statistics.
PlayersFileResult ReadPlayersFile(DataFiles& files, Roster& roster);

// The players file's text for `roster`: 50 lines, CR LF after each.
FixedText<2048> FormatPlayersFile(const Roster& roster);

void LoadPlayersFile(Run& run);
// Adds this card's counts to the file as it is now, which `save` is to save.
void SavePlayersFile(Run& run, CardSave& save);

}  // namespace kestora
