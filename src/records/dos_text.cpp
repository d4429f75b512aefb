#include "records/dos_text.h"

namespace kestora {
namespace {

constexpr int kCtrlZ = 26;
constexpr int kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};

}  // namespace

// Marks repeated at the start (as editors that add one on every save leave them) are all
// skipped, so a name saved first in the champions file can never come to begin with one.
DosText::DosText(ByteSource& source) : source_(source) {
  for (;;) {
    started_ = 0;
    while (started_ < 3) {
      const int c = source_.Next();
      start_[started_++] = c;
      if (c != kByteOrderMark[started_ - 1]) return;
    }
  }
}

int DosText::Next() {
  if (ended_) return kEndOfText;
  const int c = replayed_ < started_ ? start_[replayed_++] : source_.Next();
  ended_ = c == kEndOfText || c == kCtrlZ;
  return ended_ ? kEndOfText : c;
}

}  // namespace kestora
