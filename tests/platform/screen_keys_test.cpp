#include "platform/screen_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/card.h"
#include "support/test_run.h"

namespace kestora {
namespace {

// The headless screen with a spotter fed as the window feeds its own, and the screen it names
// at every key read.
class SpottingScreen : public HeadlessScreen {
 public:
  using HeadlessScreen::HeadlessScreen;

  void OpenGraphics() override {
    HeadlessScreen::OpenGraphics();
    spotter.Cleared();
  }
  void ClearScreen() override {
    HeadlessScreen::ClearScreen();
    spotter.Cleared();
  }
  void DrawText(int x, int y, std::string_view s) override {
    HeadlessScreen::DrawText(x, y, s);
    spotter.Drew(s);
  }
  void DrawTextHere(std::string_view s) override {
    HeadlessScreen::DrawTextHere(s);
    spotter.Drew(s);
  }
  void ClearTextScreen() override {
    HeadlessScreen::ClearTextScreen();
    spotter.WroteTextPage();
  }
  void WriteTextLine(std::string_view s) override {
    HeadlessScreen::WriteTextLine(s);
    spotter.WroteTextPage();
  }
  void Report(const GameEvent& event) override {
    HeadlessScreen::Report(event);
    spotter.Reported(event);
  }
  KeyCode ReadKeyCode() override {
    if (seen.empty() || seen.back() != spotter.Screen()) seen.push_back(spotter.Screen());
    return HeadlessScreen::ReadKeyCode();
  }

  ScreenSpotter spotter;
  std::vector<ScreenOnView> seen;  // at each key read, a screen repeated once
};

// A whole one-game card names, read by read, every screen a player meets, in the order met:
// a text the game stops drawing (or draws elsewhere first) would leave a screen Unknown or
// named wrongly.
TEST(ScreenSpotter, NamesEveryScreenOfACardInTurn) {
  TestRunOn<SpottingScreen> r(
      Keys("Space 'y Space Space Enter 'Ann Enter F1 Enter '5 Enter 'y 'n 'n*3000"));
  r.random.PassThrough = true;
  std::string players;
  for (int i = 1; i <= 50; ++i) players += std::to_string(i) + " 2 3 40\r\n";
  r.files.Files["players.kst"] = players;
  RunCardToExit(r.run);

  using S = ScreenOnView;
  const std::vector<S> card = {S::Title,
                               S::InstructionsOffer,
                               S::Instructions,
                               S::BettorCount,
                               S::NameEntry,
                               S::BettingBoard,
                               S::PostChoice,
                               S::StakeEntry,
                               S::Question,
                               S::AnyKey /* the closing odds */,
                               S::Rally,
                               S::AnyKey /* the results, then the payoff */,
                               S::Question /* continue? */,
                               S::AnyKey /* the champions */};
  EXPECT_EQ(r.headless.seen, card);
}

}  // namespace
}  // namespace kestora
