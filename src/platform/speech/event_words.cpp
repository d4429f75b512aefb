/*
 * Turns game events into spoken words and keeps what they told, so that questions can be answered
 * later. Said passes an event to the Say overload for its type, which stores what later answers
 * need and returns wording chosen by level, with the full text beside it. Post, Pair and
 * Scoreboard build their answers from that stored state alone. Order matters: Pair needs two
 * different posts asked through Post, and new_round_ and in_playoff_, set by one event, change how
 * later points are worded.
 */
#include "platform/speech/event_words.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/speech/spoken_words.h"

namespace kestora {
namespace {

constexpr std::string_view kBoardKeys =
    "F1 to F6 bet: win, place, show, quinela, perfecta, trifecta. Tab records, F9 quinela odds, "
    "F10 perfecta odds, Esc ends betting";
constexpr std::string_view kBriefBoardKeys =
    "F1 to F6 bet, Tab records, F9 and F10 pair odds, Esc ends betting";
constexpr std::string_view kAskHint = "Alt+1 to 8 say a post, Alt+R every row";

// "post 3, Churruca"
std::string SeatWords(const Seat& seat) {
  return "post " + std::to_string(seat.Post) + ", " + std::string(seat.Name);
}

std::string Capital(std::string words) {
  // Only ASCII a to z is changed, by the fixed distance of 32 between the cases: 'p' (112) becomes
  // 'P' (80). Words that start with a digit or another byte pass through unchanged.
  if (!words.empty() && words[0] >= 'a' && words[0] <= 'z')
    words[0] = static_cast<char>(words[0] - 32);
  return words;
}

std::string PriceWords(const Price& price) {
  return std::to_string(price.Over) + " to " + std::to_string(price.Under);
}

std::string PairWords(bool in_order, int first, int second, std::int64_t odds) {
  return std::to_string(first) + (in_order ? " then " : " and ") + std::to_string(second) + " at " +
         std::to_string(odds) + " to 1";
}

std::string Dollars(std::int64_t dollars) {
  return Counted(dollars, "dollar", "dollars");
}

// "10 dollars on post 1, Zabala, to win", "3 dollars perfecta, post 2, Larrea, then post 1, ...".
std::string BetWords(const BetTold& bet) {
  const std::string stake = Dollars(bet.Dollars);
  // The kind decides how many entries of Posts are read: one for win, place and show, two for
  // quinela and perfecta, three for trifecta. The order of the entries is spoken as the order of
  // the bet.
  switch (bet.Kind) {
    case BetKind::Win:
      return stake + " on " + SeatWords(bet.Posts[0]) + ", to win";
    case BetKind::Place:
      return stake + " on " + SeatWords(bet.Posts[0]) + ", to place";
    case BetKind::Show:
      return stake + " on " + SeatWords(bet.Posts[0]) + ", to show";
    case BetKind::Quinela:
      return stake + " quinela on " + SeatWords(bet.Posts[0]) + ", and " + SeatWords(bet.Posts[1]) +
             ", in either order";
    case BetKind::Perfecta:
      return stake + " perfecta, " + SeatWords(bet.Posts[0]) + ", then " + SeatWords(bet.Posts[1]);
    case BetKind::Trifecta:
      return stake + " trifecta, " + SeatWords(bet.Posts[0]) + ", then " + SeatWords(bet.Posts[1]) +
             ", then " + SeatWords(bet.Posts[2]);
  }
  // Reached only for a kind outside the cases above; the stake alone is still said.
  return stake;
}

// "5 Arana and 2 Larrea", "5 Arana, 2 Larrea and 7 Ibarra".
template <class Item, class Words>
std::string Listed(std::span<const Item> items, Words words) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The last item is joined with "and", earlier ones with a comma. A single item gets no joiner,
    // and an empty list gives an empty string.
    if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
    out += words(items[i]);
  }
  return out;
}

std::string ScoreboardWords(int game, std::span<const ScoreLine> board, int target) {
  std::string words = "Game " + std::to_string(game) + " scoreboard: ";
  words += Listed(board, [](const ScoreLine& line) {
    return SeatWords(line.Player) + ", " + Counted(line.Points, "point", "points");
  });
  return words + ". " + Counted(target, "point", "points") + " to win.";
}

std::string PlacesWords(int first, int last) {
  // Indexed by the place itself, so entry 0 is only padding and callers must pass places from 1 to
  // 3.
  static constexpr std::string_view kPlace[] = {"", "first", "second", "third"};
  if (first == last) return std::string(kPlace[first]) + " place";
  return std::string(kPlace[first]) + " and " + std::string(kPlace[last]) + " place";
}

std::string KeyWords(char key) {
  if (key == ' ') return "space";
  if (key == '\r') return "Enter";
  // Capitals are announced because a voice would otherwise say 'a' and 'A' alike. Control
  // characters and bytes outside printable ASCII fall through to "that key".
  if (key >= 'A' && key <= 'Z') return std::string("cap ") + key;
  if (key > ' ' && key < 0x7F) return std::string(1, key);
  return "that key";
}

}  // namespace

EventWords::Row& EventWords::RowOf(int post) {
  // A post outside 1 to kBoardPosts lands in row 0, so callers can write through the reference
  // without a range check. RowWords and Post refuse such numbers, so row 0 is never spoken.
  return rows_[post >= 1 && post <= kBoardPosts ? static_cast<std::size_t>(post) : 0];
}

EventSaid EventWords::Said(const GameEvent& event, SpeechLevel level) {
  return VisitEvent(event, [&](const auto& e) { return Say(e, level); });
}

EventSaid EventWords::Say(const PointReady& e, SpeechLevel level) {
  scores_ = 0;
  // The scoreboard is copied, names included, so that Scoreboard can repeat it after the event is
  // gone. Lines beyond the array's size are dropped.
  for (const ScoreLine& line : e.Board) {
    if (scores_ == scoreboard_.size()) break;
    scoreboard_[scores_++] = {line.Player.Post, std::string(line.Player.Name), line.Points};
  }
  scoreboard_game_ = e.Game;
  scoreboard_target_ = e.PointsToWin;
  const std::string full = ScoreboardWords(e.Game, e.Board, e.PointsToWin);
  std::string words;
  // The exchange runs before the size test, so the flag is cleared even when the board is too
  // short to name a server and receiver. On later points of the round words stays empty at the
  // brief level, and the scoreboard travels only in the full text.
  if (std::exchange(new_round_, false) && e.Board.size() >= 2) {
    words = Capital(SeatWords(e.Board[0].Player)) + " serves to " + SeatWords(e.Board[1].Player);
    // A playoff has said what wins it.
    words += in_playoff_ ? "." : "; " + Counted(e.PointsToWin, "point", "points") + " to win.";
    if (!rally_told_) words += " Any key plays a point; Alt+B says the scoreboard.";
    rally_told_ = true;
  }
  if (level == SpeechLevel::Full) words = full;
  return {words, Politeness::Polite, true, full};
}

EventSaid EventWords::Say(const PointWon& e, SpeechLevel level) {
  const std::string winner = Capital(SeatWords(e.Winner));
  std::string words;
  // A deciding point has nobody coming on, so e.Next is left out here. Otherwise the brief form
  // gives the gain only when it is not 1: a gain of 2 reaching 5 is said as "wins 2: 5 points", a
  // gain of 1 as "wins: 5 points".
  if (e.Decides) {
    words = winner + (in_playoff_ ? " wins the playoff" : " wins the game") + " with " +
            Counted(e.Score, "point", "points") + ".";
  } else if (level == SpeechLevel::Full) {
    words = winner + " wins the point: " + Counted(e.Gained, "point", "points") + ", " +
            std::to_string(e.Score) + " in all. " + Capital(SeatWords(e.Next)) + " comes on.";
  } else {
    words = winner + (e.Gained == 1 ? " wins: " : " wins " + std::to_string(e.Gained) + ": ") +
            Counted(e.Score, "point", "points") + ". " + Capital(SeatWords(e.Next)) + " on.";
  }
  return {words, Politeness::Assertive, false, words};
}

EventSaid EventWords::Say(const PlayoffStarts& e, SpeechLevel level) {
  // These flags make the next PointReady introduce the server again, but without the winning
  // score, which is said here.
  new_round_ = true;
  in_playoff_ = true;
  std::string words = "Playoff for " + PlacesWords(e.First, e.Last);
  // Many entrants are named by the scoreboard (Alt+B), and the first two by the serve.
  if (level == SpeechLevel::Brief && e.Entrants.size() > 3) {
    words += " among " + std::to_string(e.Entrants.size()) + " players";
  } else {
    words +=
        " between " + Listed(e.Entrants, [](const ScoreLine& l) { return SeatWords(l.Player); });
  }
  if (!e.Entrants.empty()) {
    // The first entrant's points stand for the whole tie.
    words += ", tied on " + Counted(e.Entrants[0].Points, "point", "points");
  }
  words += e.PointsToWin == 1 ? ": one point decides."
                              : ": they keep their points, first to " +
                                    Counted(e.PointsToWin, "point", "points") + ".";
  return {words, Politeness::Assertive, false, words};
}

EventSaid EventWords::Say(const GameWon& e, SpeechLevel) {
  // Ends any playoff, so the next PointReady introduces a new round and again says how many points
  // win.
  new_round_ = true;
  in_playoff_ = false;
  const std::string words = "Game " + std::to_string(e.Game) + " placings: first " +
                            SeatWords(e.Placings[0]) + "; second " + SeatWords(e.Placings[1]) +
                            "; third " + SeatWords(e.Placings[2]) + ".";
  return {words, Politeness::Assertive, false, words};
}

std::string EventWords::RowWords(int post, bool odds, bool record) const {
  // An empty result marks a post outside the board. For a valid post, the parts that were not
  // asked for or have not been told yet are left out, down to the bare post and name.
  if (post < 1 || post > kBoardPosts) return {};
  const Row& row = rows_[static_cast<std::size_t>(post)];
  std::string words = "Post " + std::to_string(post) + ", " + row.Name;
  if (odds && row.Odds) {
    words += ": win " + PriceWords(row.Win) + ", place " + PriceWords(row.Place) + ", show " +
             PriceWords(row.Show);
  }
  if (record && row.Recorded) {
    // The record follows a colon when it comes first and a semicolon when the odds stand before
    // it.
    words += (odds && row.Odds ? "; " : ": ") + Counted(row.Record.Games, "game", "games") + ", " +
             Counted(row.Record.Wins, "win", "wins") + ", " +
             Counted(row.Record.Places, "place", "places") + ", " +
             Counted(row.Record.Shows, "show", "shows");
  }
  return words;
}

EventSaid EventWords::Say(const OddsBoardShown& e, SpeechLevel level) {
  // The rows are stored before any words are made, because RowWords reads rows_ and not the event.
  for (const OddsLine& line : e.Rows) {
    Row& row = RowOf(line.Player.Post);
    row.Name.assign(line.Player.Name);
    row.Win = line.Win, row.Place = line.Place, row.Show = line.Show;
    row.Odds = true;
  }
  // The counts are capped at the array sizes and tell Pair how much of each array is current;
  // entries past them may be left from an earlier board.
  quinelas_ = std::min(e.Quinela.size(), quinela_.size());
  std::copy_n(e.Quinela.begin(), quinelas_, quinela_.begin());
  perfectas_ = std::min(e.Perfecta.size(), perfecta_.size());
  std::copy_n(e.Perfecta.begin(), perfectas_, perfecta_.begin());
  records_last_ = false;
  // Closed betting means play comes next, so the next point is introduced as a new round.
  if (e.Closing) new_round_ = true;

  std::string rows;
  for (const OddsLine& line : e.Rows) rows += RowWords(line.Player.Post, true, false) + ". ";
  const std::string game = "game " + std::to_string(e.Game);
  std::string full = e.Closing
                         ? "Betting is closed. Final odds of " + game + ". " + rows
                         : Capital(game) + " odds board. " + rows + std::string(kBoardKeys) + ".";
  std::string words = full;
  if (level == SpeechLevel::Brief) {
    if (e.Closing) {
      words = "Betting is closed: final odds of " + game + ". " + std::string(kAskHint) + ".";
    } else if (full == last_board_) {
      words = "Odds board.";
    } else {
      words = Capital(game) + " odds board. " + std::string(kBriefBoardKeys) + ". " +
              std::string(kAskHint) + ".";
    }
  }
  last_board_ = full;
  return {words, Politeness::Polite, true, full};
}

EventSaid EventWords::Say(const RecordsBoardShown& e, SpeechLevel level) {
  for (const RecordLine& line : e.Rows) {
    Row& row = RowOf(line.Player.Post);
    row.Name.assign(line.Player.Name);
    row.Record = line;
    row.Recorded = true;
  }
  // From now on PostHighlighted gives the record of a post and not its odds, until an odds board
  // is shown.
  records_last_ = true;
  std::string full = "Records board. ";
  for (const RecordLine& line : e.Rows) full += RowWords(line.Player.Post, false, true) + ". ";
  full += "Tab shows the odds.";
  std::string words = full;
  if (level == SpeechLevel::Brief) {
    words = full == last_board_
                ? "Records board."
                : "Records board: " + std::string(kAskHint) + ". Tab shows the odds.";
  }
  // Kept at both levels, so a change of level between two showings does not upset the comparison.
  last_board_ = full;
  return {words, Politeness::Polite, true, full};
}

EventSaid EventWords::Say(const PairOddsShown& e, SpeechLevel level) {
  const std::string kind = e.InOrder ? "Perfecta" : "Quinela";
  std::string full = kind + " odds: ";
  full += Listed(
      e.Pairs, [&](const PairLine& p) { return PairWords(e.InOrder, p.First, p.Second, p.Odds); });
  full += ".";
  std::string words = full;
  // The brief form gives only the number of pairs and the keys that ask for one. Nothing is stored
  // here: Pair answers from the lists that came with the odds board.
  if (level == SpeechLevel::Brief) {
    words = kind + " odds of " + Counted(static_cast<long long>(e.Pairs.size()), "pair", "pairs") +
            ": Alt+ two posts, then " + (e.InOrder ? "Alt+E" : "Alt+Q") +
            ", say one pair; Alt+R every pair.";
  }
  return {words, Politeness::Polite, true, full};
}

EventSaid EventWords::Say(const ResultsShown& e, SpeechLevel) {
  static constexpr std::string_view kOrdinal[] = {"First", "Second", "Third"};
  std::string words = "Results of game " + std::to_string(e.Game) + ". ";
  for (int i = 0; i < 3; ++i) {
    words += std::string(kOrdinal[i]) + ", " + SeatWords(e.Placed[i]) + ":";
    // Prices thin out by place: the first post has win, place and show, the second place and show,
    // the third show alone. Place is therefore read at 0 and 1 only, Show at 0 to 2.
    if (i == 0) words += " win " + PriceWords(e.Win) + ",";
    if (i < 2) words += " place " + PriceWords(e.Place[i]) + ",";
    words += " show " + PriceWords(e.Show[i]) + ". ";
  }
  words += "Quinela " + PairWords(false, e.Quinela.First, e.Quinela.Second, e.Quinela.Odds) +
           ". Perfecta " + PairWords(true, e.Perfecta.First, e.Perfecta.Second, e.Perfecta.Odds) +
           ". Trifecta " + std::to_string(e.Placed[0].Post) + " then " +
           std::to_string(e.Placed[1].Post) + " then " + std::to_string(e.Placed[2].Post) +
           " pays " + Dollars(e.TrifectaDollars) + ".";
  return {words, Politeness::Assertive, true, words};
}

EventSaid EventWords::Say(const ChampionsShown& e, SpeechLevel) {
  std::string words = "Betting champions: ";
  if (e.Rows.empty()) {
    words += "the table is empty.";
  } else {
    int place = 0;
    words += Listed(e.Rows, [&](const ChampionLine& line) {
      // Listed calls this once per row in order, so the counter, captured by reference, numbers
      // the rows from 1.
      return std::to_string(++place) + ", " + std::string(line.Name) + ", " +
             SpokenCents(line.Cents);
    });
    words += ".";
  }
  return {words, Politeness::Polite, true, words};
}

EventSaid EventWords::Say(const TurnStarts& e, SpeechLevel) {
  // Forgetting the last board makes the next bettor hear the longer board words, even if the odds
  // have not changed.
  last_board_.clear();
  const std::string words =
      std::string(e.Bettor.Name) + "'s turn to bet, with " + SpokenCents(e.Cents) + ".";
  return {words, Politeness::Assertive, false, words};
}

EventSaid EventWords::Say(const CountHighlighted& e, SpeechLevel) {
  const std::string words = std::to_string(e.Count);
  return {words, Politeness::Assertive, false, words};
}

EventSaid EventWords::Say(const PostHighlighted& e, SpeechLevel level) {
  const int post = e.Choice.Post;
  Row& row = RowOf(post);
  // Storing the name here lets Post answer for this post even before a board has listed it; the
  // answer is then the post and name alone.
  row.Name.assign(e.Choice.Name);
  const std::string full = RowWords(post, !records_last_, records_last_);
  const std::string words = level == SpeechLevel::Full ? full : Capital(SeatWords(e.Choice));
  return {words, Politeness::Assertive, false, full};
}

EventSaid EventWords::Say(const Typed& e, SpeechLevel level) {
  std::string words;
  // A zero Character means an erasure. Typing '5' after "2" says "5", or "5, 25" at the full
  // level; erasing it again says "erased 5, 2", and an emptied field is called "blank".
  if (e.Character != 0) {
    words = KeyWords(e.Character);
    if (level == SpeechLevel::Full && e.Now.size() > 1) words += ", " + std::string(e.Now);
  } else {
    words = "erased " + KeyWords(e.Erased) + ", " + (e.Now.empty() ? "blank" : std::string(e.Now));
  }
  return {words, Politeness::Assertive, false, words};
}

EventSaid EventWords::Say(const BetReadBack& e, SpeechLevel) {
  const std::string words = Capital(BetWords(e.Bet)) + ".";
  return {words, Politeness::Polite, true, words};
}

EventSaid EventWords::Say(const BetTaken& e, SpeechLevel) {
  const std::string words =
      "Bet taken. " + std::string(e.Bettor.Name) + " has " + SpokenCents(e.Cents) + ".";
  return {words, Politeness::Assertive, false, words};
}

EventSaid EventWords::Say(const BetSettled& e, SpeechLevel) {
  const std::string name(e.Bettor.Name);
  const std::string outcome =
      e.PayoffCents > 0 ? "pays " + SpokenCents(e.PayoffCents) : std::string("lost");
  const std::string words = name + "'s bet, " + BetWords(e.Bet) + ": " + outcome + ". " + name +
                            " has " + SpokenCents(e.Cents) + ".";
  return {words, Politeness::Assertive, true, words};
}

EventSaid EventWords::Say(const ContinueAnswered& e, SpeechLevel) {
  const bool yes = e.Key == 'y' || e.Key == 'Y';
  const bool no = e.Key == 'n' || e.Key == 'N';
  std::string words = yes ? "Y: yes" : no ? "N: no" : Capital(KeyWords(e.Key)) + " is not yes";
  // CardOver, not the key, decides the ending. A yes on the last game is told that the card is
  // over all the same, and a key that is neither y nor n is named as "not yes".
  words += !e.CardOver ? ", the next game follows."
           : yes       ? ", but that was the last game. The card is over."
                       : ". The card is over.";
  return {words, Politeness::Assertive, false, words};
}

std::string EventWords::Post(int post) {
  if (post < 1 || post > kBoardPosts || rows_[static_cast<std::size_t>(post)].Name.empty()) {
    return "Post " + std::to_string(post) + " is not on a board yet.";
  }
  // Asking the same post twice in a row changes nothing, so the pair always holds two different
  // posts. Asking 3, 5, 5 leaves {3, 5}; asking 2 next gives {5, 2}.
  if (asked_[1] != post) asked_[0] = asked_[1], asked_[1] = post;
  return RowWords(post, true, true) + ".";
}

std::string EventWords::Pair(bool in_order) const {
  const std::string kind = in_order ? "Perfecta" : "Quinela";
  // The older slot stays 0 until a second, different post has been asked.
  if (asked_[0] == 0) return "Ask for two posts first, with Alt and their numbers.";
  const PairLine* pairs = in_order ? perfecta_.data() : quinela_.data();
  const PairLine* end = pairs + (in_order ? perfectas_ : quinelas_);
  // A perfecta keeps the order of asking, while a quinela is looked up with the lower post first:
  // after 5 then 1, the perfecta sought is 5, 1 and the quinela 1, 5. The stored quinela pairs
  // must have the lower post first to be found.
  const int first = in_order ? asked_[0] : std::min(asked_[0], asked_[1]);
  const int second = in_order ? asked_[1] : std::max(asked_[0], asked_[1]);
  const PairLine* found = std::find_if(
      pairs, end, [&](const PairLine& p) { return p.First == first && p.Second == second; });
  if (found == end) return kind + " odds are not posted yet.";
  return kind + " " + PairWords(in_order, first, second, found->Odds) + ".";
}

std::string EventWords::Scoreboard() const {
  if (scores_ == 0) return "No game is in play yet.";
  // The stored scores are turned back into ScoreLine so that ScoreboardWords gives the same
  // wording as the event did. PointReady caps scores_ at kBoardPosts, so this array cannot
  // overflow.
  ScoreLine lines[kBoardPosts];
  for (std::size_t i = 0; i < scores_; ++i) {
    const Score& s = scoreboard_[i];
    lines[i] = {{static_cast<std::int16_t>(s.Post), s.Name}, static_cast<std::int16_t>(s.Points)};
  }
  return ScoreboardWords(scoreboard_game_, std::span<const ScoreLine>(lines, scores_),
                         scoreboard_target_);
}

}  // namespace kestora
