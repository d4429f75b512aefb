#include "platform/speech/spoken_words.h"

#include <cctype>

namespace kestora {
namespace {

bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
bool IsLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// `text` with every run of blanks made one blank, and none at either end.
std::string Collapsed(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || static_cast<unsigned char>(c) < 0x20;
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Dollars and cents as words: "12 dollars", "12 dollars 50 cents", "5 cents".
std::string MoneyWords(long long dollars, long long cents) {
  if (cents == 0) return Counted(dollars, "dollar", "dollars");
  if (dollars == 0) return Counted(cents, "cent", "cents");
  return Counted(dollars, "dollar", "dollars") + " " + Counted(cents, "cent", "cents");
}

// Reads an amount at text[at]: digits, then optionally a point and two digits. Returns the
// characters read (0 when there is no amount) and sets dollars and cents.
std::size_t ReadAmount(std::string_view text, std::size_t at, long long& dollars,
                       long long& cents) {
  std::size_t i = at;
  dollars = cents = 0;
  while (i < text.size() && IsDigit(text[i]) && i - at < 15)
    dollars = dollars * 10 + (text[i++] - '0');
  if (i == at) return 0;
  if (i + 2 < text.size() && text[i] == '.' && IsDigit(text[i + 1]) && IsDigit(text[i + 2])) {
    cents = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
    i += 3;
  }
  return i - at;
}

// Whether the slash at text[at] is part of a file's path: its word has another slash or a dot.
bool InPath(std::string_view text, std::size_t at) {
  const std::size_t start =
      text.rfind(' ', at) == std::string_view::npos ? 0 : text.rfind(' ', at) + 1;
  const std::string_view word = text.substr(start, text.find(' ', at) - start);
  return word.find('/') != word.rfind('/') || word.find('.') != std::string_view::npos;
}

// "7:1" or "7 : 1" as a whole text gives "7 to 1"; anything else gives nothing.
std::string OddsWords(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return {};
  auto digits_only = [](std::string_view part) {
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (part.empty()) return std::string_view{};
    for (const char c : part) {
      if (!IsDigit(c)) return std::string_view{};
    }
    return part;
  };
  const std::string_view over = digits_only(text.substr(0, colon));
  const std::string_view under = digits_only(text.substr(colon + 1));
  if (over.empty() || under.empty()) return {};
  return std::string(over) + " to " + std::string(under);
}

bool IsWordChar(char c) {
  return IsDigit(c) || IsLetter(c) || c == '/' || c == '.' || c == '-';
}

// Posts joined by '/' or '-' standing alone at the digit text[at] ("1/2", "2-8-5", "(2-8)"): two
// or three posts of one digit each, not part of a longer number, word or path. Returns the
// characters read (0 when there are none) and sets the posts.
std::size_t ReadPosts(std::string_view text, std::size_t at, std::string& posts) {
  if (at > 0 && IsWordChar(text[at - 1])) return 0;
  const char joint = at + 1 < text.size() ? text[at + 1] : ' ';
  if (joint != '/' && joint != '-') return 0;
  posts.assign(1, text[at]);
  std::size_t i = at + 1;
  while (i + 1 < text.size() && text[i] == joint && IsDigit(text[i + 1])) {
    posts += text[i + 1];
    i += 2;
  }
  if (posts.size() < 2 || posts.size() > 3) return 0;
  if (i < text.size() && IsWordChar(text[i])) return 0;
  return i - at;
}

// Posts in turn, as the read-backs name them: "1 and 2", "2, 8 and 5".
std::string PostsWords(std::string_view posts) {
  std::string words;
  for (std::size_t i = 0; i < posts.size(); ++i) {
    if (i > 0) words += i + 1 == posts.size() ? " and " : ", ";
    words += posts[i];
  }
  return words;
}

// The odds of a pair after its posts, ": 42" (or "):  7" after a bracket) at text[at], as
// " at 42 to 1"; sets the characters read (0 when there are none).
std::string PairOddsWords(std::string_view text, std::size_t at, bool bracketed,
                          std::size_t& length) {
  std::size_t i = at;
  if (bracketed && i < text.size() && text[i] == ')') ++i;
  length = 0;
  if (i >= text.size() || text[i] != ':') return {};
  ++i;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t digits = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == digits || (i < text.size() && IsWordChar(text[i]))) return {};
  length = i - at;
  return " at " + std::string(text.substr(digits, i - digits)) + " to 1";
}

// Appends the words of the posts at text[at], with a pair's odds after them; returns the
// characters read, 0 when no posts stand there. A combination in brackets loses them.
std::size_t AppendPosts(std::string_view text, std::size_t at, std::string& out) {
  std::string posts;
  std::size_t length = ReadPosts(text, at, posts);
  if (length == 0) return 0;
  const bool bracketed = at > 0 && text[at - 1] == '(';
  if (bracketed) out.pop_back();
  out += PostsWords(posts);
  std::size_t odds_length = 0;
  if (posts.size() == 2) out += PairOddsWords(text, at + length, bracketed, odds_length);
  length += odds_length;
  if (odds_length == 0 && bracketed && at + length < text.size() && text[at + length] == ')')
    ++length;
  return length;
}

}  // namespace

std::string Counted(long long n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string SpokenText(std::string_view raw) {
  const std::string text = Collapsed(raw);
  if (std::string odds = OddsWords(text); !odds.empty()) return odds;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char before = i > 0 ? text[i - 1] : ' ';
    const char after = i + 1 < text.size() ? text[i + 1] : ' ';
    if (c == '$') {
      std::size_t at = i + 1;
      while (at < text.size() && text[at] == ' ') ++at;
      long long dollars, cents;
      if (const std::size_t length = ReadAmount(text, at, dollars, cents)) {
        out += MoneyWords(dollars, cents);
        i = at + length - 1;
        continue;
      }
    }
    if (c == '-' && before == ' ' && after == ' ') continue;  // "F1 - Win": a menu's dash
    if (const std::size_t length = IsDigit(c) ? AppendPosts(text, i, out) : 0) {
      i += length - 1;  // "1/2: 42", "(2-8-5)": posts in turn
      continue;
    }
    if (c == '/' && IsLetter(before) && IsLetter(after) && !InPath(text, i)) {
      out += out.ends_with("and") ? " " : " or ";  // "(Y/N)", "odds/records", "and/or"
      continue;
    }
    if (c == '&') {
      out += "and";
      continue;
    }
    out += c;
  }
  return Collapsed(out);
}

std::string SpokenAmount(std::string_view raw) {
  const std::string text = Collapsed(raw);
  long long dollars, cents;
  const std::size_t length = ReadAmount(text, 0, dollars, cents);
  if (length == text.size() && length > 3 && text[length - 3] == '.') {
    return MoneyWords(dollars, cents);
  }
  return SpokenText(text);
}

std::string SpokenCents(long long cents) {
  return MoneyWords(cents / 100, cents % 100);
}

}  // namespace kestora
