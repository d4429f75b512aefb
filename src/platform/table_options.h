#pragma once
// The command-line options that put a device at a table, the same for the window and the
// headless runner: --host URL [--seats N], --join LINK, --watch LINK.
#include <string>
#include <string_view>

namespace kestora {

struct TableOptions {
  std::string Host;   // host a new table on the server at this URL
  std::string Join;   // take a seat at the table of this link
  std::string Watch;  // watch the table of this link
  int Seats = 0;      // the host waits for this many seats before the card

  bool Any() const { return !Host.empty() || !Join.empty() || !Watch.empty(); }
};

// Whether `option` is one of them (each takes a value).
bool IsTableOption(std::string_view option);
// Stores the value of one of them; returns what is wrong with it, or "".
std::string TakeTableOption(TableOptions& options, std::string_view option, std::string_view value);
// What is wrong with the options taken together, or "".
std::string CheckTableOptions(const TableOptions& options);

// Their lines of a usage text, each indented by two spaces and described from column 25.
extern const char kTableOptionsUsage[];

}  // namespace kestora
