#pragma once
// Which screen of the game is on view, as far as its keys go, and the keys it takes, for a help
// list. The screen is named by the last of the game's events that shows one (a board, the rally,
// a chooser's highlight) and, for the screens no event reports (the title, the instructions
// offer, the name and stake entries, the yes-or-no questions), by the texts the game draws: each
// draws one text of its own (its question, its heading), and the last such text or event since
// the page was cleared names the screen.
#include <span>
#include <string_view>

#include "platform/game_event.h"
#include "platform/notice_words.h"

namespace kestora {

enum class ScreenOnView {
  Unknown,  // nothing drawn yet that names a screen
  Title,
  InstructionsOffer,
  Instructions,  // the text page
  BettorCount,
  NameEntry,
  BettingBoard,
  PostChoice,
  StakeEntry,
  Question,  // a yes-or-no question
  Rally,
  AnyKey,  // a board or table that waits for any key
};

class ScreenSpotter {
 public:
  // The graphics page was cleared or opened: nothing on it names a screen yet.
  void Cleared() { screen_ = ScreenOnView::Unknown; }
  // The text page was written to.
  void WroteTextPage() { screen_ = ScreenOnView::Instructions; }
  // The game drew `text` on the graphics page.
  void Drew(std::string_view text);
  // The game reported `event`.
  void Reported(const GameEvent& event);

  ScreenOnView Screen() const { return screen_; }

 private:
  ScreenOnView screen_ = ScreenOnView::Unknown;
};

// The heading of a screen's keys in a help list ("Keys of the betting board").
std::string_view KeysHeading(ScreenOnView screen);
// The keys the screen takes; none for Unknown.
std::span<const KeyHelp> KeysOf(ScreenOnView screen);

}  // namespace kestora
