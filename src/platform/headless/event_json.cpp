#include "platform/headless/event_json.h"

#include <string>

#include "platform/headless/transcript.h"

namespace kestora {
namespace {

class Fields {
 public:
  explicit Fields(std::string& out) : out_(out) {}

  Fields& Key(std::string_view key) {
    out_ += ",\"";
    out_ += key;
    out_ += "\":";
    return *this;
  }
  Fields& Int(long long value) {
    out_ += std::to_string(value);
    return *this;
  }
  Fields& Text(std::string_view text) {
    AppendJsonString(out_, text);
    return *this;
  }
  Fields& Flag(bool value) {
    out_ += value ? "true" : "false";
    return *this;
  }
  Fields& Of(const Seat& seat) {
    out_ += '[';
    Int(seat.Post);
    out_ += ',';
    Text(seat.Name);
    out_ += ']';
    return *this;
  }
  Fields& Of(const Price& price) {
    out_ += '[';
    Int(price.Over);
    out_ += ',';
    Int(price.Under);
    out_ += ']';
    return *this;
  }
  Fields& Of(const PairLine& pair) {
    out_ += '[';
    Int(pair.First);
    out_ += ',';
    Int(pair.Second);
    out_ += ',';
    Int(pair.Odds);
    out_ += ']';
    return *this;
  }
  Fields& Of(const ScoreLine& line) {
    out_ += '[';
    Of(line.Player);
    out_ += ',';
    Int(line.Points);
    out_ += ']';
    return *this;
  }
  Fields& Of(const OddsLine& line) {
    out_ += '[';
    Of(line.Player);
    out_ += ',';
    Of(line.Win);
    out_ += ',';
    Of(line.Place);
    out_ += ',';
    Of(line.Show);
    out_ += ']';
    return *this;
  }
  Fields& Of(const RecordLine& line) {
    out_ += '[';
    Of(line.Player);
    for (const int n : {line.Games, line.Wins, line.Places, line.Shows}) {
      out_ += ',';
      Int(n);
    }
    out_ += ']';
    return *this;
  }
  Fields& Of(const ChampionLine& line) {
    out_ += '[';
    Text(line.Name);
    out_ += ',';
    Int(line.Cents);
    out_ += ']';
    return *this;
  }
  Fields& Of(const BetTold& bet) {
    static constexpr std::string_view kKinds[] = {"win",     "place",    "show",
                                                  "quinela", "perfecta", "trifecta"};
    out_ += "{\"kind\":";
    Text(kKinds[static_cast<int>(bet.Kind)]);
    out_ += ",\"posts\":";
    List(bet.Posts);
    Key("dollars").Int(bet.Dollars);
    out_ += '}';
    return *this;
  }
  template <class T, std::size_t Extent>
  Fields& List(std::span<T, Extent> items) {
    out_ += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out_ += ',';
      Of(items[i]);
    }
    out_ += ']';
    return *this;
  }
  template <class T, std::size_t N>
  Fields& List(const T (&items)[N]) {
    return List(std::span<const T, N>(items));
  }

 private:
  std::string& out_;
};

struct Record {
  Fields& f;

  void operator()(const PointReady& e) {
    f.Key("event").Text("PointReady").Key("game").Int(e.Game).Key("board").List(e.Board);
    f.Key("pointsToWin").Int(e.PointsToWin);
  }
  void operator()(const BallCaught&) { f.Key("event").Text("BallCaught"); }
  void operator()(const PointWon& e) {
    f.Key("event").Text("PointWon").Key("winner").Of(e.Winner).Key("gained").Int(e.Gained);
    f.Key("score").Int(e.Score).Key("next").Of(e.Next).Key("decides").Flag(e.Decides);
  }
  void operator()(const PlayoffStarts& e) {
    f.Key("event").Text("PlayoffStarts").Key("first").Int(e.First).Key("last").Int(e.Last);
    f.Key("entrants").List(e.Entrants).Key("pointsToWin").Int(e.PointsToWin);
  }
  void operator()(const GameWon& e) {
    f.Key("event").Text("GameWon").Key("game").Int(e.Game).Key("placings").List(e.Placings);
  }
  void operator()(const OddsBoardShown& e) {
    f.Key("event").Text("OddsBoardShown").Key("closing").Flag(e.Closing).Key("game").Int(e.Game);
    f.Key("bettor").Of(e.Bettor).Key("cents").Int(e.Cents).Key("rows").List(e.Rows);
    f.Key("quinela").List(e.Quinela).Key("perfecta").List(e.Perfecta);
  }
  void operator()(const RecordsBoardShown& e) {
    f.Key("event").Text("RecordsBoardShown").Key("rows").List(e.Rows);
  }
  void operator()(const PairOddsShown& e) {
    f.Key("event").Text("PairOddsShown").Key("inOrder").Flag(e.InOrder).Key("pairs").List(e.Pairs);
  }
  void operator()(const ResultsShown& e) {
    f.Key("event").Text("ResultsShown").Key("game").Int(e.Game).Key("placed").List(e.Placed);
    f.Key("win").Of(e.Win).Key("place").List(e.Place).Key("show").List(e.Show);
    f.Key("quinela").Of(e.Quinela).Key("perfecta").Of(e.Perfecta);
    f.Key("trifectaDollars").Int(e.TrifectaDollars);
  }
  void operator()(const ChampionsShown& e) {
    f.Key("event").Text("ChampionsShown").Key("rows").List(e.Rows);
  }
  void operator()(const TurnStarts& e) {
    f.Key("event").Text("TurnStarts").Key("game").Int(e.Game).Key("bettor").Of(e.Bettor);
    f.Key("cents").Int(e.Cents);
  }
  void operator()(const CountHighlighted& e) {
    f.Key("event").Text("CountHighlighted").Key("count").Int(e.Count);
  }
  void operator()(const PostHighlighted& e) {
    f.Key("event").Text("PostHighlighted").Key("choice").Of(e.Choice);
  }
  void operator()(const Typed& e) {
    f.Key("event").Text("Typed").Key("typed").Text(
        std::string_view(&e.Character, e.Character ? 1 : 0));
    f.Key("erased").Text(std::string_view(&e.Erased, e.Erased ? 1 : 0)).Key("now").Text(e.Now);
  }
  void operator()(const BetReadBack& e) { f.Key("event").Text("BetReadBack").Key("bet").Of(e.Bet); }
  void operator()(const BetTaken& e) {
    f.Key("event").Text("BetTaken").Key("bettor").Of(e.Bettor).Key("bet").Of(e.Bet);
    f.Key("cents").Int(e.Cents);
  }
  void operator()(const BetSettled& e) {
    f.Key("event").Text("BetSettled").Key("bettor").Of(e.Bettor).Key("bet").Of(e.Bet);
    f.Key("payoffCents").Int(e.PayoffCents).Key("cents").Int(e.Cents);
  }
  void operator()(const ContinueAnswered& e) {
    f.Key("event").Text("ContinueAnswered").Key("key").Text(std::string_view(&e.Key, 1));
    f.Key("cardOver").Flag(e.CardOver);
  }
};

}  // namespace

void AppendEventFields(std::string& out, const GameEvent& event) {
  Fields fields(out);
  VisitEvent(event, Record{fields});
}

}  // namespace kestora
