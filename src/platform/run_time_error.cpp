#include "platform/run_time_error.h"

namespace kestora {
namespace {

// Writes `text` in lines of at most one screen row, broken at the last blank that fits; a word
// longer than a row is cut where the row ends.
void WriteWrapped(Machine& io, std::string_view text) {
  constexpr std::size_t kRow = kTextColumns;
  while (text.size() > kRow) {
    std::size_t cut = text.rfind(' ', kRow);
    if (cut == std::string_view::npos || cut == 0) cut = kRow;
    io.WriteTextLine(text.substr(0, cut));
    text.remove_prefix(cut);
    if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  io.WriteTextLine(text);
}

}  // namespace

void EndRunWithReport(Machine& io, int code, std::string_view error, std::string_view advice) {
  io.CloseGraphics();
  io.ClearTextScreen();
  WriteWrapped(io, error);
  WriteWrapped(io, advice);
  io.EndRun(code, error);
  throw RunEnd{code};  // not reached: EndRun does not return, but the compiler cannot see it
}

}  // namespace kestora
