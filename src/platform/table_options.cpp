#include "platform/table_options.h"

namespace kestora {

const char kTableOptionsUsage[] =
    "  --host URL             host a table on the kestora-server at URL (http://HOST:PORT/):\n"
    "                         prints the table's link first, then plays as the host; --seats N\n"
    "                         waits for N seats to be taken before the card\n"
    "  --join LINK            take a seat at the table of LINK, typing for its own bettor\n"
    "  --watch LINK           watch the table of LINK until its card ends\n";

bool IsTableOption(std::string_view option) {
  return option == "--host" || option == "--join" || option == "--watch" || option == "--seats";
}

std::string TakeTableOption(TableOptions& options, std::string_view option,
                            std::string_view value) {
  if (option == "--seats") {
    const bool ok = value.size() == 1 && value[0] >= '0' && value[0] <= '4';
    if (ok) options.Seats = value[0] - '0';
    return ok ? "" : "--seats wants a number from 0 to 4, not \"" + std::string(value) + "\"";
  }
  std::string& address = option == "--host"   ? options.Host
                         : option == "--join" ? options.Join
                                              : options.Watch;
  address = value;
  return {};
}

std::string CheckTableOptions(const TableOptions& options) {
  if (!options.Host.empty() + !options.Join.empty() + !options.Watch.empty() > 1)
    return "--host, --join and --watch exclude one another";
  if (options.Seats > 0 && options.Host.empty()) return "--seats is the host's: it needs --host";
  return {};
}

}  // namespace kestora
