// Fuzzes the players-file reader: any bytes either load or give a run-time error, and a file
// that loads is written back in a form that reads the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/headless/memory_files.h"
#include "records/players_file.h"

using namespace kestora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryFiles files;
  files.Files[std::string(kPlayersFileName)] = std::string(reinterpret_cast<const char*>(data), size);
  Roster roster;
  const PlayersFileResult result = ReadPlayersFile(files, roster);
  if (result.Code != 0 && result.Code != 106) std::abort();
  if (result.Code == 106 && result.Message.empty()) std::abort();
  if (result.Code != 0) return 0;

  files.Files[std::string(kPlayersFileName)] = std::string(FormatPlayersFile(roster).View());
  Roster again;
  if (ReadPlayersFile(files, again).Code != 0) std::abort();
  for (int i = 1; i <= kRosterSize; ++i) {
    const Player &a = roster[i], &b = again[i];
    if (a.Wins != b.Wins || a.Places != b.Places || a.Shows != b.Shows || a.Games != b.Games)
      std::abort();
  }
  return 0;
}
