// Fuzzes the key-script reader: any text parses or reports an error with its line, within the
// size bounds.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/headless/key_script.h"

using namespace kestora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const KeyScript script =
      ParseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!script.Ok() && script.Error.rfind("line ", 0) != 0) std::abort();
  if (script.Keys.size() > kMaxScriptKeys) std::abort();
  return 0;
}
