#include "records/champions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/palette.h"
#include "records/champion_ranking.h"
#include "records/champions_file.h"
#include "records/dos_text.h"
#include "records/save_data_file.h"
#include "run/run.h"
#include "util/number_format.h"

namespace kestora {
namespace {

void DrawChampionsHeading(Machine& io) {
  io.ClearScreen();
  io.SetTextScale(2, 1, 2, 1);
  io.SetDrawColour(kMessageColour);
  io.DrawText(25, 1, "Betting Champions");
  io.SetTextScale(4, 5, 4, 5);
  io.SetDrawColour(kHighlightColour);
  io.DrawText(150, 70, "Name");
  io.DrawText(350, 70, "Money");
  io.SetTextScale(3, 5, 3, 5);
}

void DrawChampionsRows(Machine& io, const Champions& champions) {
  for (int k = 1; k <= kChampionsShown; ++k) {
    const ChampionEntry& entry = champions.Entries[k];
    io.DrawText(150, 25 * k + 75, entry.Name);
    io.DrawText(350, 25 * k + 75, MoneyToText(entry.ShownMoney, 9, entry.ShownBelowZero));
  }
}

// The names entered in the table, best first.
void ReportChampions(Machine& io, const Champions& champions) {
  ChampionLine rows[kChampionsShown];
  std::size_t named = 0;
  for (int k = 1; k <= std::min<int>(champions.FilledChampions, kChampionsShown); ++k) {
    const std::string_view name = champions.Entries[k].Name.View();
    if (name.find_first_not_of(' ') == std::string_view::npos) continue;  // an empty place
    rows[named++] = {name.substr(0, name.find_last_not_of(' ') + 1),
                     champions.Entries[k].ShownMoney};
  }
  io.Report(ChampionsShown{std::span(rows, named)});
}

// The whole table screen, held until a key is pressed.
void DrawChampionsTable(Run& run) {
  DrawChampionsHeading(run.io);
  DrawChampionsRows(run.io, run.champions);
  ReportChampions(run.io, run.champions);
  ReadKey(run);
}

void EnterBettors(Run& run) {
  for (int b = 1; b <= run.card.BettorCount; ++b) {
    EnterChampion(run.champions, run.betting.Bettors[b]);
  }
}

// Creates the champions file empty, unless another card has saved one since it was found missing.
// A failure is not reported: the file is written again at the end of the card.
void CreateEmptyChampionsFile(Run& run) {
  DataFileUpdate update(run, kChampionsFileName);
  const bool missing = run.files.OpenForReading(kChampionsFileName) == ENOENT;
  run.files.CloseReading();
  if (update.Held() && missing) run.files.ReplaceFile(kChampionsFileName, "");
}

void TakeTableOnDisk(Run& run) {
  Champions now;
  const int error = ReadChampionsFile(run.files, now);
  if (error == 0) {
    run.champions = now;
    return;
  }
  FixedText<160> message("Could not read hiscore.kst again before saving: ");
  message.Append(std::strerror(error));
  message.Append("; it is replaced with this card's table");
  run.io.Warn(message);
}

}  // namespace

// A champions file that exists but cannot be read is never replaced: this card starts from a
// blank table and leaves the file as it is.
void ShowChampions(Run& run) {
  const int error = ReadChampionsFile(run.files, run.champions);
  if (error == ENOENT) {
    CreateEmptyChampionsFile(run);
    return;
  }
  if (error != 0) {
    run.champions.LeaveFileAlone = true;
    FixedText<160> message("Could not read hiscore.kst: ");
    message.Append(std::strerror(error));
    message.Append("; it is left as it is, and this card's champions are not saved to it");
    run.io.Warn(message);
    return;
  }
  DrawChampionsTable(run);
}

// Another card may have saved the table since this one loaded it: this card's bettors are
// entered into the table on disk now, and `save` saves it. A file that can no longer be read is
// replaced with the table this card holds, and the warning says so.
void RecordChampions(Run& run, CardSave& save) {
  if (run.champions.LeaveFileAlone) {
    EnterBettors(run);
  } else {
    if (save.Held(kChampionsFileName)) TakeTableOnDisk(run);
    EnterBettors(run);
    save.Set(kChampionsFileName, FormatChampionsFile(run.champions));
  }
  // The table from here on is the table as saved: amounts in whole cents.
  const FixedText<1024> text = FormatChampionsFile(run.champions);
  TextBytes saved(text);
  ReadChampionEntries(saved, run.champions);
}

void ShowRecordedChampions(Run& run) {
  DrawChampionsTable(run);
}

}  // namespace kestora
