#pragma once
// The data files read as DOS text: a leading UTF-8 byte-order mark (as some editors save it) is
// skipped, and a Ctrl-Z (code 26) ends the text as the end of the file does.
#include <string_view>

#include "platform/data_files.h"

namespace kestora {

constexpr int kEndOfText = -1;

// Where the bytes of a data file come from: the open data file, or its text in memory.
class ByteSource {
 public:
  virtual int Next() = 0;  // the next byte (0..255), or kEndOfText

 protected:
  ~ByteSource() = default;
};

class OpenFileBytes final : public ByteSource {
 public:
  explicit OpenFileBytes(DataFiles& files) : files_(files) {}
  int Next() override { return files_.ReadByte(); }

 private:
  DataFiles& files_;
};

class TextBytes final : public ByteSource {
 public:
  explicit TextBytes(std::string_view text) : text_(text) {}
  int Next() override {
    return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : kEndOfText;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

class DosText {
 public:
  explicit DosText(ByteSource& source);
  int Next();  // the next byte of the text, or kEndOfText

 private:
  ByteSource& source_;
  int start_[3] = {};  // the first bytes, replayed unless they are the byte-order mark
  int replayed_ = 0;
  int started_ = 0;
  bool ended_ = false;
};

inline bool IsLineEnd(int c) {
  return c == '\r' || c == '\n';
}

// DOS text read byte by byte with one byte of look-ahead.
class FileCursor {
 public:
  explicit FileCursor(DosText& text) : text_(text), next_(text.Next()) {}
  int Peek() const { return next_; }
  int Take() {
    const int c = next_;
    if (c != kEndOfText) next_ = text_.Next();
    return c;
  }
  bool AtEnd() const { return next_ == kEndOfText; }

  // Skips to just after the end of the current line (CR LF, CR or LF).
  void SkipLine() {
    while (!AtEnd() && !IsLineEnd(Peek())) Take();
    if (Take() == '\r' && Peek() == '\n') Take();
  }

 private:
  DosText& text_;
  int next_;
};

}  // namespace kestora
