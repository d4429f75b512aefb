#include "platform/headless/runner_options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <vector>

namespace kestora {

namespace {

const char kRunnerUsage[] =
    "usage: kestora-headless --keys FILE [--dir DIR] [--clock HH:MM:SS.hh] [--key-ms N]\n"
    "                        [--transcript FILE] [--shots DIR] [--final-shot FILE] [--real-time]\n"
    "                        [--shot-at-op N[,N...]] [--speech FILE] [--speech-level brief|full]\n"
    "                        [--resume] [--host URL [--seats N] | --join LINK | --watch LINK]\n"
    "                        [--connect-limit SECONDS]\n"
    "       kestora-headless --help | --version\n"
    "  --shots DIR            a PNG at every key read: DIR/000001.png, DIR/000002.png, ...\n"
    "  --shot-at-op N[,N...]  also DIR/op-NNNNNN.png (N in six digits or more): the screen once\n"
    "                         the N-th platform call has returned. Calls are counted from 1 as\n"
    "                         the lines of the transcript are: one per call, one per key code\n"
    "                         delivered, the closing Exit line last. Repeatable; needs --shots.\n"
    "  --speech FILE          the words a player who cannot see the screen hears, one line per\n"
    "                         key read that has something new to say\n"
    "  --speech-level LEVEL   brief (the default): each moment's outcome, a board's rows only\n"
    "                         when asked; full: every row of every board as it is shown\n"
    "  --resume               go on with the card journaled in DIR (kestora.journal) by a run\n"
    "                         that was cut off; without it a journal there ends the runner,\n"
    "                         unless a card running now holds it (that card is not journaled)\n";

}  // namespace

void PrintRunnerUsage(std::FILE* to) {
  std::fputs(kRunnerUsage, to);
  std::fputs(kTableOptionsUsage, to);
  std::fputs(
      "                         At a table, the key script of a host is typed at the host, a\n"
      "                         seat's is its bettor's own keys; a watcher takes no --keys.\n"
      "  --connect-limit S      at a table: while no connection is welcomed, a line on standard\n"
      "                         error says why, and after S seconds (30 by default) of real time\n"
      "                         the runner gives up with exit code 69\n",
      to);
}

namespace {

constexpr int kMaxKeyMs = 24 * 60 * 60 * 1000;
constexpr int kMaxConnectLimitS = 24 * 60 * 60;

// Two decimal digits at text[at], at most `limit`; -1 otherwise.
int TwoDigits(std::string_view text, std::size_t at, int limit) {
  const char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  const int value = (a - '0') * 10 + (b - '0');
  return value <= limit ? value : -1;
}

// A whole number from `low` to `high`.
bool ParseWhole(std::string_view text, int low, int high, int& into) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return false;
  }
  into = value;
  return true;
}

// Appends the comma-separated call numbers of `text`, each at least 1; false if any is not one.
bool ParseShotOps(std::string_view text, std::vector<std::size_t>& ops) {
  for (std::size_t start = 0;;) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view number = text.substr(start, comma - start);
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || value == 0) return false;
    ops.push_back(value);
    if (comma == text.size()) break;
    start = comma + 1;
  }
  return true;
}

constexpr std::string_view kValuedOptions[] = {
    "--keys",       "--dir",        "--clock",  "--key-ms",       "--shots",        "--transcript",
    "--final-shot", "--shot-at-op", "--speech", "--speech-level", "--connect-limit"};

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Stores the value of one of kValuedOptions; returns an error text, or empty.
std::string TakeValue(RunnerOptions& o, std::string_view option, std::string_view value) {
  if (option == "--clock") {
    return ParseClock(value, o.Clock) ? "" : "--clock wants HH:MM:SS.hh, not " + Quoted(value);
  }
  if (option == "--key-ms") {
    return ParseWhole(value, 0, kMaxKeyMs, o.KeyMs)
               ? ""
               : "--key-ms wants a whole number from 0 to " + std::to_string(kMaxKeyMs) + ", not " +
                     Quoted(value);
  }
  if (option == "--connect-limit") {
    return ParseWhole(value, 1, kMaxConnectLimitS, o.ConnectLimitS)
               ? ""
               : "--connect-limit wants whole seconds from 1 to " +
                     std::to_string(kMaxConnectLimitS) + ", not " + Quoted(value);
  }
  if (option == "--shot-at-op") {
    return ParseShotOps(value, o.ShotOps)
               ? ""
               : "--shot-at-op wants call numbers from 1 up, separated by commas, not " +
                     Quoted(value);
  }
  if (option == "--speech-level") {
    const auto level = SpeechLevelNamed(value);
    if (level) o.Speech = *level;
    return level ? "" : "--speech-level wants brief or full, not " + Quoted(value);
  }
  std::string& path = option == "--keys"         ? o.KeysPath
                      : option == "--dir"        ? o.Dir
                      : option == "--shots"      ? o.ShotsDir
                      : option == "--transcript" ? o.TranscriptPath
                      : option == "--speech"     ? o.SpeechPath
                                                 : o.FinalShotPath;
  path = value;
  return {};
}

}  // namespace

bool ParseClock(std::string_view text, TimeOfDay& clock) {
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return false;
  const TimeOfDay parsed{TwoDigits(text, 0, 23), TwoDigits(text, 3, 59), TwoDigits(text, 6, 59),
                         TwoDigits(text, 9, 99)};
  if (parsed.Hour < 0 || parsed.Minute < 0 || parsed.Second < 0 || parsed.Hundredths < 0) {
    return false;
  }
  clock = parsed;
  return true;
}

ParsedRunnerOptions ParseRunnerOptions(int argc, const char* const* argv) {
  ParsedRunnerOptions parsed;
  for (int i = 1; i < argc && parsed.Error.empty(); ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "--version") {
      (option == "--help" ? parsed.Help : parsed.Version) = true;
      return parsed;
    }
    if (option == "--real-time") {
      parsed.Options.RealTime = true;
    } else if (option == "--resume") {
      parsed.Options.Resume = true;
    } else if (!IsTableOption(option) &&
               std::find(std::begin(kValuedOptions), std::end(kValuedOptions), option) ==
                   std::end(kValuedOptions)) {
      parsed.Error = "unknown option " + Quoted(option);
    } else if (i + 1 == argc) {
      parsed.Error = "missing value after " + std::string(option);
    } else if (IsTableOption(option)) {
      parsed.Error = TakeTableOption(parsed.Options.Table, option, argv[++i]);
    } else {
      parsed.Error = TakeValue(parsed.Options, option, argv[++i]);
    }
  }
  RunnerOptions& o = parsed.Options;
  if (parsed.Error.empty()) parsed.Error = CheckTableOptions(o.Table);
  if (parsed.Error.empty() && o.KeysPath.empty() && o.Table.Watch.empty()) {
    parsed.Error = "--keys FILE is required";
  }
  if (parsed.Error.empty() && !o.Table.Watch.empty() && !o.KeysPath.empty()) {
    parsed.Error = "a watcher types nothing: --watch takes no --keys";
  }
  if (parsed.Error.empty() && !o.ShotOps.empty() && o.ShotsDir.empty()) {
    parsed.Error = "--shot-at-op needs --shots DIR";
  }
  std::sort(o.ShotOps.begin(), o.ShotOps.end());
  o.ShotOps.erase(std::unique(o.ShotOps.begin(), o.ShotOps.end()), o.ShotOps.end());
  return parsed;
}

}  // namespace kestora
