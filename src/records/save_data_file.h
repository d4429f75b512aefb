#pragma once
// Saving one of the game's data files: a failed save is reported once and the run goes on.
#include <string_view>

namespace kestora {

struct Run;

// Replaces `name` with `content`; on failure warns "Could not save <name>: <reason>".
void SaveDataFile(Run& run, std::string_view name, std::string_view content);

}  // namespace kestora
