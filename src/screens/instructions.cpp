#include "screens/instructions.h"

#include <array>
#include <string_view>

#include "platform/palette.h"
#include "run/run.h"

namespace kestora {
namespace {

constexpr std::array<std::string_view, 16> kRulesPage = {
    "  Kes-Tora is a fast-paced indoor sport.  The object of Kes-Tora",
    "is to hurl the pelota(ball) with such force, spin, and placement",
    "that an opponent will not be able to return it.  The ball may",
    "touch the side wall, the back wall, and/or the floor and remain",
    "in play until it hits the floor a second time.  A player may",
    "catch the pelota in the air or may play it after one bounce.",
    "  Games are played by elimination.  A player plays until he loses",
    "and then goes to the end of the bench to wait for his next turn",
    "on the court.  Games are played to 7 points.  One point is",
    "awarded for each point scored in the first round.  Starting with",
    "the second round, points double for the remainder of the game.",
    "Once a player reaches 7 points, second place is awarded to the",
    "player with the next most points, and the same for third.  In",
    "case of ties, playoffs determine second and third.",
    "",
    "              Press any key to see betting instructions",
};

constexpr std::array<std::string_view, 24> kBettingPage = {
    "  To place a certain bet, press the appropriate function key: ",
    "",
    "F1 - Win: You are betting on that player to win.",
    "F2 - Place: You are betting on that player to win or come in second.",
    "F3 - Show: You are betting on that player to win, come in second or third.",
    "F4 - Quinela: You are betting on the two players you think will",
    "              win and place in no particular order.",
    "F5 - Perfecta: You are betting on a player to win and a player",
    "               place in that order.  Usually pays better than quinela",
    "F6 - Trifecta: You are betting on a player to win, a player to place,",
    "               and a player to show.  $5 bet usually pays better than perfecta.",
    "Tab - Show odds/records: Toggles the view screen between the early",
    "                         odds for the game and the players' records.",
    "F9 - Show quinela odds: Show the odds on the various quinela combinations.",
    "F10 - Show perfecta odds: Show the odds on the various perfecta combinations.",
    "Esc - End betting for that bettor.",
    "",
    "After choosing your bet,  you are asked to choose your player(s).  Just use",
    "the arrow keys to move through the players.  After choosing your player(s), ",
    "you are asked to enter how much you want to bet.  Only dollar amounts are",
    "allowed.  You are then asked to check your bet.",
    "  The rest of the game is advanced by hitting any key.",
    "",
    "                      Press any key to continue.",
};

template <std::size_t N>
void ShowPage(Run& run, const std::array<std::string_view, N>& lines) {
  run.io.ClearTextScreen();
  for (const std::string_view line : lines) run.io.WriteTextLine(line);
  ReadKey(run);
}

}  // namespace

void OfferInstructions(Run& run) {
  Machine& io = run.io;
  io.ClearScreen();
  io.SetTextScale(7, 10, 7, 10);
  io.DrawTextHere("Would you like instructions?");
  ReadKey(run);
  if (run.card.LastKey != 'y' && run.card.LastKey != 'Y') return;

  io.CloseGraphics();
  ShowPage(run, kRulesPage);
  ShowPage(run, kBettingPage);
  io.OpenGraphics();
  io.ClearScreen();
  io.SetDrawColour(kHighlightColour);
}

}  // namespace kestora
