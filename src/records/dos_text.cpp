#include "records/dos_text.h"

namespace kestora {
namespace {

constexpr int kCtrlZ = 26;
constexpr int kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};

}  // namespace

DosText::DosText(ByteSource& source) : source_(source) {
  while (started_ < 3) {
    const int c = source_.Next();
    start_[started_++] = c;
    if (c != kByteOrderMark[started_ - 1]) return;
  }
  replayed_ = started_;  // the whole mark was read: skip it
}

int DosText::Next() {
  if (ended_) return kEndOfText;
  const int c = replayed_ < started_ ? start_[replayed_++] : source_.Next();
  ended_ = c == kEndOfText || c == kCtrlZ;
  return ended_ ? kEndOfText : c;
}

}  // namespace kestora
