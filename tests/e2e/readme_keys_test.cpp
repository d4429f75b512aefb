// The README's table of betting keys and the betting boards agree: every key the table lists for
// the boards is pressed on a real card and must do what the table says.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/card.h"
#include "support/test_run.h"

namespace kestora {
namespace {

struct KeyRow {
  std::string Key, Action;
};

// The rows of the README's key table whose "Where" column is the betting boards.
std::vector<KeyRow> BettingRows() {
  std::ifstream in(std::string(KESTORA_SOURCE_DIR) + "/README.md");
  std::vector<KeyRow> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::stringstream cut(line);
    for (std::string cell; std::getline(cut, cell, '|');) {
      const auto first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    if (cells.size() >= 4 && cells[2] == "betting boards") rows.push_back({cells[1], cells[3]});
  }
  return rows;
}

std::vector<std::string> Split(const std::string& text, const std::string& by) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (std::size_t next; (next = text.find(by, at)) != std::string::npos; at = next + by.size())
    parts.push_back(text.substr(at, next - at));
  parts.push_back(text.substr(at));
  return parts;
}

// Stops the card when the first betting phase is over, keeping what the bettor placed.
struct StopAfterBetting : CardObserver {
  struct Stopped {};
  void BettingClosed(const Run& run) override {
    Bets = run.betting.Bettors[1];
    throw Stopped{};
  }
  Bettor Bets;
};

struct Played {
  std::vector<std::string> Texts;  // every text drawn, in order
  Bettor Bets;
};

// One bettor signs up, presses `keys` on the first board, ends the turn and leaves the closing
// board.
Played PlayOnBoard(const std::string& keys) {
  TestRun recorded(Keys("'s Enter 'Ann Enter " + keys + " Esc 'n Enter"));
  recorded.random.PassThrough = true;
  recorded.files.Files["players.kst"] = "";
  StopAfterBetting stop;
  try {
    RunCard(recorded.run, &stop);
  } catch (const StopAfterBetting::Stopped&) {
  } catch (const RunEnd& end) {
    ADD_FAILURE() << keys << ": the card ended with " << end.Code << " during betting";
  }
  Played played{{}, stop.Bets};
  for (const Call& call : recorded.Calls()) {
    if (call.Op == "DrawText" || call.Op == "DrawTextHere") played.Texts.push_back(call.S);
  }
  return played;
}

bool Drew(const Played& played, const std::string& text) {
  for (const std::string& t : played.Texts)
    if (t == text) return true;
  return false;
}

// The keys that finish an entry of `type` after its function key: a post per Enter, a $5 stake
// where one is typed, and yes to the read-back.
std::string EntryKeys(const std::string& type) {
  if (type == "Trifecta") return "Enter*3 'y";
  if (type == "Quinela" || type == "Perfecta") return "Enter*2 '5 Enter 'y";
  return "Enter '5 Enter 'y";
}

BetType TypeNamed(const std::string& name) {
  const char* names[] = {"Win", "Place", "Show", "Quinela", "Perfecta", "Trifecta"};
  for (int i = 0; i < 6; ++i)
    if (name == names[i]) return static_cast<BetType>(i);
  ADD_FAILURE() << "the README names an unknown bet: " << name;
  return BetType::Win;
}

TEST(ReadmeKeys, EveryBettingKeyDoesWhatTheTableSays) {
  const std::vector<KeyRow> rows = BettingRows();
  ASSERT_FALSE(rows.empty()) << "no betting keys found in the README's key table";
  for (const KeyRow& row : rows) {
    SCOPED_TRACE(row.Key + " | " + row.Action);
    if (row.Key == "F1 – F6") {
      const std::vector<std::string> bets = Split(row.Action, ", ");
      ASSERT_EQ(bets.size(), 6u);
      for (std::size_t f = 1; f <= 6; ++f) {
        const std::string type =
            bets[f - 1].starts_with("$5 ") ? bets[f - 1].substr(3) : bets[f - 1];
        const Played played = PlayOnBoard("F" + std::to_string(f) + " " + EntryKeys(type));
        ASSERT_EQ(played.Bets.BetCount, 1) << "F" << f;
        EXPECT_EQ(played.Bets.Bets[1].Type, TypeNamed(type)) << "F" << f;
        EXPECT_EQ(played.Bets.Bets[1].Amount, 5) << "F" << f;
      }
    } else if (row.Key == "F9 / F10") {
      const std::vector<std::string> pairs = Split(Split(row.Action, " odds")[0], " / ");
      ASSERT_EQ(pairs.size(), 2u);
      for (std::size_t i = 0; i < 2; ++i) {
        std::string title = pairs[i] + " Odds";
        title[0] = static_cast<char>(std::toupper(title[0]));
        EXPECT_TRUE(Drew(PlayOnBoard(i == 0 ? "F9 Enter" : "F10 Enter"), title)) << title;
      }
    } else if (row.Key == "Tab") {
      ASSERT_NE(row.Action.find("records"), std::string::npos);
      EXPECT_TRUE(Drew(PlayOnBoard("Tab"), "Tab - Show Odds"));
      EXPECT_FALSE(Drew(PlayOnBoard(""), "Tab - Show Odds"));
    } else if (row.Key == "Esc") {
      ASSERT_NE(row.Action.find("end"), std::string::npos);
      const Played played = PlayOnBoard("");
      EXPECT_TRUE(Drew(played, "Do you wish to place another bet?"));
      EXPECT_EQ(played.Bets.BetCount, 0);
    } else {
      ADD_FAILURE() << "a betting key the test does not know how to check";
    }
  }
}

}  // namespace
}  // namespace kestora
