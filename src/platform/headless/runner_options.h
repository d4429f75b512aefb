#pragma once
// The command line of kestora-headless:
//   --keys FILE [--dir DIR] [--clock HH:MM:SS.hh] [--key-ms N] [--transcript FILE] [--shots DIR]
//   [--final-shot FILE] [--real-time] [--shot-at-op N[,N...]] [--speech FILE]
//   [--speech-level brief|full] [--resume] [--host URL [--seats N] | --join LINK | --watch LINK]
//   [--connect-limit SECONDS]
//   or --help | --version
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/speech/speech_level.h"
#include "platform/table_options.h"

namespace kestora {

// Exit codes of the runner itself, apart from the run's own (0, 1, 2, 106, 120, ...).
constexpr int kRunnerUsageError = 64;   // bad options, unreadable or malformed key script
constexpr int kRunnerOutputError = 74;  // the transcript or a screenshot could not be written

// The usage, on `to`.
void PrintRunnerUsage(std::FILE* to);

struct RunnerOptions {
  std::string KeysPath;  // "-" is standard input
  std::string Dir;       // "" is the current directory
  TimeOfDay Clock{};
  int KeyMs = 250;
  std::string TranscriptPath;
  std::string SpeechPath;  // the utterances, one per line
  SpeechLevel Speech = SpeechLevel::Brief;
  std::string ShotsDir;
  std::string FinalShotPath;
  bool RealTime = false;
  bool Resume = false;  // go on with a journaled card; without it a journal is an error
  std::vector<std::size_t> ShotOps;  // transcript line numbers, ascending, no repeats
  TableOptions Table;
  int ConnectLimitS = 30;  // at a table: gives up when no connection is welcomed for this long
};

struct ParsedRunnerOptions {
  RunnerOptions Options;
  std::string Error;                   // empty when the command line is valid
  bool Help = false, Version = false;  // print the usage or the version, and run nothing
};

// Reads argv[1..argc-1]; a later option of the same name replaces an earlier one, except
// --shot-at-op, whose numbers add up. --help or --version ends the reading, with no error.
ParsedRunnerOptions ParseRunnerOptions(int argc, const char* const* argv);

// "HH:MM:SS.hh", two digits each, a valid time of day.
bool ParseClock(std::string_view text, TimeOfDay& clock);

}  // namespace kestora
