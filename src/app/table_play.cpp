#include "app/table_play.h"

#include <utility>

#include "app/card.h"
#include "table/seat_token.h"

namespace kestora {
namespace {

// The exit codes of a card cut off where it can be resumed: a window closed or a signal, a key
// script used up. Its table's stream does not end there.
constexpr int kCutOff = 130;
constexpr int kScriptUsedUp = 120;

}  // namespace

TableRole TableRoleOf(const TableOptions& options) {
  if (!options.Host.empty()) return {TableRole::As::Host, options.Host, options.Seats};
  if (!options.Join.empty()) return {TableRole::As::Seat, options.Join, 0};
  if (!options.Watch.empty()) return {TableRole::As::Watcher, options.Watch, 0};
  return {};
}

TablePlay::TablePlay(TableRole role, std::string folder, TableHooks hooks)
    : role_(std::move(role)), folder_(std::move(folder)), hooks_(std::move(hooks)) {
  if (!hooks_.Await) hooks_.Await = [](TableLink& link) { WaitOnLink(link, false); };
}

void TablePlay::MakeLink(const TableAddress& address, TableLink::As as) {
  link_ = hooks_.MakeLink(address, as);
  const bool v6 = address.Host.find(':') != std::string::npos;
  watch_.emplace((v6 ? "[" + address.Host + "]" : address.Host) + ":" + address.Port);
}

// The one rule of the keys typed while a device waits for its table: they are kept for the
// device's next read only while its own key is on its way (a fast typist loses no letters);
// typed while another device has the turn, or at the host's shared moments, they are no one's.
void TablePlay::Wait(TableLink& link, bool typing) {
  Watch(link);
  if (!typing && hooks_.DropKeys) hooks_.DropKeys();
  hooks_.Await(link);
  if (!typing && hooks_.DropKeys) hooks_.DropKeys();
  Watch(link);
}

void TablePlay::Watch(TableLink& link) {
  const TableLink::State state = link.Status();
  // Only a device that gives up reads the clock.
  const auto now = hooks_.GiveUp ? hooks_.GiveUp->Now() : ConnectionWatch::Clock::time_point{};
  const std::optional<ConnectionWatch::News> news = watch_->Look(state, now);
  if (news && hooks_.Connecting) hooks_.Connecting(*news);
  if (!hooks_.GiveUp || watch_->Unwelcomed() < hooks_.GiveUp->After) return;
  Tell("gave up on the table at " + watch_->Where() + ": no connection welcomed for " +
       std::to_string(hooks_.GiveUp->After.count()) + " s" +
       (state.Failure.empty() ? "" : " (" + state.Failure + ")"));
  throw RunEnd{kTableLost};
}

std::optional<wire::Welcome> TablePlay::AwaitWelcome() {
  for (;;) {
    const TableLink::State state = link_->Status();
    if (state.Welcome || state.Refusal) return state.Welcome;
    Wait(*link_, false);
  }
}

void TablePlay::Tell(const std::string& problem) const {
  if (hooks_.Complain) hooks_.Complain(problem);
}

bool TablePlay::CheckServer() {
  server_ = ParseServerUrl(role_.Address);
  if (!server_) Tell(role_.Address + ": not a server's address (http://HOST:PORT/)");
  return server_.has_value();
}

JournalStore* TablePlay::Store(JournalStore& own) {
  if (Following()) return nullptr;
  if (!Hosting()) return &own;
  MakeLink(*server_, TableLink::As::NewHost);
  stream_.emplace(own, *link_);
  return &*stream_;
}

bool TablePlay::Follow(std::function<KeyCode()> own_keys) {
  const std::optional<TableAddress> address = ParseTableLink(role_.Address);
  if (!address) {
    Tell(role_.Address + ": not a table's link (http://HOST:PORT/#t=...)");
    return false;
  }
  const bool seat = role_.Is == TableRole::As::Seat;
  MakeLink(*address, seat ? TableLink::As::Seat : TableLink::As::Watcher);
  std::optional<wire::Token> token;
  const std::optional<KeptPlace> kept = LoadPlace(folder_, kSeatTokenFile);
  if (seat && kept && kept->Table == address->Table) token = kept->Secret;
  link_->Start({}, token);
  const std::optional<wire::Welcome> welcome = AwaitWelcome();
  if (!welcome) {
    Tell("the table refused this device: " + link_->Status().Refusal.value_or(""));
    return false;
  }
  if (seat && !SavePlace(folder_, kSeatTokenFile, {welcome->Table, welcome->Secret})) {
    Tell("the seat's token cannot be kept in its folder: a restart will not find the seat");
  }
  seat_ = welcome->Seat;
  follower_.emplace(
      *link_, welcome->Seat, [this] { return BettorOn(); }, std::move(own_keys), Waiting());
  if (hooks_.HostPresence) follower_->OnHostPresence(hooks_.HostPresence);
  const std::optional<std::string> header = follower_->AwaitHeader();
  if (header) start_ = ReadTableHeader(*header);
  if (!start_) Tell("the table's stream does not start with a card's header");
  return start_.has_value();
}

Machine& TablePlay::FollowScreen(Machine& backend) {
  return follow_screen_.emplace(backend, *follower_);
}

int TablePlay::PlayFollowing(Machine& screen, Random& random) {
  TableFiles files(*start_, kCardFileNames);
  Run run{screen, files, random};
  playing_ = &run;
  const int code = RunCardToExit(run);
  playing_ = nullptr;
  return code;
}

std::optional<KeyCode> TablePlay::HostKey(const std::function<std::optional<KeyCode>()>& own) {
  std::optional<KeyCode> key = host_->SeatKey();
  if (!key) key = own();
  if (key) stream_->KeyTaken(*key);
  return key;
}

// Opens the table with the card's header, or, for a resumed card, goes back to its table with the
// host's token kept in the folder; tells the table's link, then waits for the role's seats.
bool TablePlay::OpenTable(CardJournal& journal) {
  if (!journal.Journaled()) {
    Tell("a table's stream is its host's journal, and this card is not journaled");
    return false;
  }
  const std::optional<KeptPlace> kept =
      journal.Resumed() ? LoadPlace(folder_, kHostTokenFile) : std::nullopt;
  if (kept) {
    link_->Start({}, kept->Secret, kept->Table);
  } else {
    link_->Start(EncodeJournalHeader(journal.Header()));
  }
  const std::optional<wire::Welcome> welcome = AwaitWelcome();
  if (!welcome) {
    Tell("the server refused the table: " + link_->Status().Refusal.value_or(""));
    return false;
  }
  if (!SavePlace(folder_, kHostTokenFile, {welcome->Table, welcome->Secret})) {
    Tell("the host's token cannot be kept in its folder: a resumed card will open a new table");
  }
  TableAddress address = *server_;
  address.Table = welcome->Table;
  if (hooks_.Opened) hooks_.Opened(TableLinkOf(address));
  host_.emplace(
      *link_, *stream_, [this] { return BettorOn(); }, Waiting());
  host_->AwaitSeats(role_.Seats);
  return true;
}

int TablePlay::PlayHosting(Run& run, CardJournal& journal) {
  int code = 0;
  try {
    // Waiting for the table may end the run too (a window closed meanwhile).
    if (Hosting() && !OpenTable(journal)) return kTableLost;
    playing_ = &run;
    code = RunCard(run);
  } catch (const RunEnd& end) {
    code = end.Code;
  }
  playing_ = nullptr;
  // A table never opened, or given up on, has nothing to be sent.
  if (!link_ || !link_->Status().Welcome || code == kTableLost) return code;
  const bool cut_off = code == kScriptUsedUp || code == kCutOff;
  if (!cut_off) link_->Finish();
  return SendRest(code, cut_off);
}

// A card cut off keeps what the server lacks of its stream in its journal, for the card resumed:
// its device waits for no new connection. An ended card's stream ends only at the server, so its
// device waits for that as for its table, saying why, and gives up as the front end does.
int TablePlay::SendRest(int code, bool cut_off) {
  if (cut_off) {
    if (link_->Status().Welcomed) link_->Drain(std::chrono::seconds(10));
    return code;
  }
  try {
    while (!link_->Drain(std::chrono::milliseconds(200)) && !link_->Status().Refusal) {
      Wait(*link_, false);
    }
  } catch (const RunEnd& end) {
    return end.Code;
  }
  return code;
}

}  // namespace kestora
