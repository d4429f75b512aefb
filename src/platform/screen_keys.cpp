#include "platform/screen_keys.h"

namespace kestora {
namespace {

// A text that only one screen draws, and the screen it names, for the screens no event reports:
// matched at the text's start.
struct Marker {
  std::string_view Starts;
  ScreenOnView Screen;
};

constexpr Marker kMarkers[] = {
    {"Kes-", ScreenOnView::Title},
    {"Would you like instructions?", ScreenOnView::InstructionsOffer},
    {"Bettor ", ScreenOnView::NameEntry},
    {"Please select the", ScreenOnView::PostChoice},
    {"Please enter the amount", ScreenOnView::StakeEntry},
    {"Do you wish to", ScreenOnView::Question},
    {"Press any key", ScreenOnView::AnyKey},
};

constexpr KeyHelp kTitleKeys[] = {{"any key", "go on"},
                                  {"s", "go on, and skip the instructions offer"}};
constexpr KeyHelp kOfferKeys[] = {{"y", "show the instructions"}, {"any other key", "go on"}};
constexpr KeyHelp kAnyKey[] = {{"any key", "go on"}};
constexpr KeyHelp kChooserKeys[] = {{"Up, Down", "move the highlight"},
                                    {"Enter", "take the choice"}};
constexpr KeyHelp kNameKeys[] = {{"letters, Space", "type the name (10 letters at most)"},
                                 {"Backspace", "rub out a letter"},
                                 {"Enter", "take the name"}};
constexpr KeyHelp kBoardKeys[] = {{"F1 - F6", "Win, Place, Show, Quinela, Perfecta,"},
                                  {"", "$5 Trifecta"},
                                  {"Tab", "the odds or the players' records"},
                                  {"F9 / F10", "quinela / perfecta odds of each pair"},
                                  {"Esc", "end this bettor's betting"}};
constexpr KeyHelp kStakeKeys[] = {{"digits", "whole dollars, 5 digits at most"},
                                  {"Backspace", "rub out a digit"},
                                  {"Enter", "take the stake"}};
constexpr KeyHelp kQuestionKeys[] = {{"y / n", "answer; no Enter needed"}};
constexpr KeyHelp kRallyKeys[] = {{"any key", "play the next point"},
                                  {"F11 (held)", "hurry the rally"}};

}  // namespace

void ScreenSpotter::Drew(std::string_view text) {
  for (const Marker& marker : kMarkers) {
    if (text.starts_with(marker.Starts)) {
      screen_ = marker.Screen;
      return;
    }
  }
}

void ScreenSpotter::Reported(const GameEvent& event) {
  switch (event.What()) {
    case GameEvent::Kind::PointReady:
      screen_ = ScreenOnView::Rally;
      return;
    case GameEvent::Kind::OddsBoardShown:
      screen_ =
          event.As<OddsBoardShown>()->Closing ? ScreenOnView::AnyKey : ScreenOnView::BettingBoard;
      return;
    case GameEvent::Kind::RecordsBoardShown:
    case GameEvent::Kind::TurnStarts:
      screen_ = ScreenOnView::BettingBoard;
      return;
    case GameEvent::Kind::PairOddsShown:
    case GameEvent::Kind::ResultsShown:
    case GameEvent::Kind::ChampionsShown:
    case GameEvent::Kind::BetSettled:
      screen_ = ScreenOnView::AnyKey;
      return;
    case GameEvent::Kind::CountHighlighted:
      screen_ = ScreenOnView::BettorCount;
      return;
    case GameEvent::Kind::PostHighlighted:
      screen_ = ScreenOnView::PostChoice;
      return;
    case GameEvent::Kind::BetReadBack:
      screen_ = ScreenOnView::Question;
      return;
    default:  // a moment on a screen already named
      return;
  }
}

std::string_view KeysHeading(ScreenOnView screen) {
  switch (screen) {
    case ScreenOnView::Unknown:
      return "";
    case ScreenOnView::Title:
      return "Keys of the title";
    case ScreenOnView::InstructionsOffer:
      return "Keys of the instructions offer";
    case ScreenOnView::Instructions:
      return "Keys of the instructions";
    case ScreenOnView::BettorCount:
      return "Keys of the bettor count";
    case ScreenOnView::NameEntry:
      return "Keys of the name entry";
    case ScreenOnView::BettingBoard:
      return "Keys of the betting board";
    case ScreenOnView::PostChoice:
      return "Keys of the post chooser";
    case ScreenOnView::StakeEntry:
      return "Keys of the stake entry";
    case ScreenOnView::Question:
      return "Keys of the question";
    case ScreenOnView::Rally:
      return "Keys of the rally";
    case ScreenOnView::AnyKey:
      return "Keys of this screen";
  }
  return "";
}

std::span<const KeyHelp> KeysOf(ScreenOnView screen) {
  switch (screen) {
    case ScreenOnView::Unknown:
      return {};
    case ScreenOnView::Title:
      return kTitleKeys;
    case ScreenOnView::InstructionsOffer:
      return kOfferKeys;
    case ScreenOnView::Instructions:
    case ScreenOnView::AnyKey:
      return kAnyKey;
    case ScreenOnView::BettorCount:
    case ScreenOnView::PostChoice:
      return kChooserKeys;
    case ScreenOnView::NameEntry:
      return kNameKeys;
    case ScreenOnView::BettingBoard:
      return kBoardKeys;
    case ScreenOnView::StakeEntry:
      return kStakeKeys;
    case ScreenOnView::Question:
      return kQuestionKeys;
    case ScreenOnView::Rally:
      return kRallyKeys;
  }
  return {};
}

}  // namespace kestora
