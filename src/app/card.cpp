#include "app/card.h"

#include "betting/betting_phase.h"
#include "betting/settlement.h"
#include "betting/signup.h"
#include "game/placings.h"
#include "game/point_play.h"
#include "game/setup.h"
#include "platform/machine.h"
#include "records/champions.h"
#include "records/players_file.h"
#include "records/save_data_file.h"
#include "run/run.h"
#include "screens/instructions.h"
#include "screens/title.h"

namespace kestora {
namespace {

void Introduce(Run& run) {
  run.io.ClearTextScreen();
  ShowTitle(run);
  if (run.card.LastKey != 's') OfferInstructions(run);
}

void PlayOneGame(Run& run, CardObserver& observer) {
  run.game.PointValue = 1;
  SetUpGame(run);
  RunBettingPhase(run);
  observer.BettingClosed(run);
  PlayGame(run);
  DecidePlacings(run);
  SettleBets(run);
  observer.GameSettled(run);
  ++run.card.GameNumber;
}

}  // namespace

int RunCard(Run& run, CardObserver* observer) {
  CardObserver no_observer;
  CardObserver& watch = observer != nullptr ? *observer : no_observer;
  Introduce(run);
  LoadPlayersFile(run);
  SignUpBettors(run);
  while (run.card.GameNumber <= kMaxGames && run.card.KeepPlaying) PlayOneGame(run, watch);
  // Both files are saved together before the last screen, so a window closed there loses nothing.
  {
    CardSave save(run);
    RecordChampions(run, save);
    SavePlayersFile(run, save);
    save.Save();
  }
  ShowRecordedChampions(run);
  run.io.CloseGraphics();
  return 0;
}

int RunCardToExit(Run& run, CardObserver* observer) {
  try {
    return RunCard(run, observer);
  } catch (const RunEnd& end) {
    return end.Code;
  }
}

}  // namespace kestora
