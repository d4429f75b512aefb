// Fuzzes the champions-file reader: any bytes give a table of at most ten filled entries, and
// once written the table reads back and writes out unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/headless/memory_files.h"
#include "records/champions.h"

using namespace kestora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryFiles files;
  const std::string name(kChampionsFileName);
  files.Files[name] = std::string(reinterpret_cast<const char*>(data), size);
  Champions table;
  ReadChampionsFile(files, table);
  if (table.FilledChampions < 0 || table.FilledChampions > 10) std::abort();

  const std::string written(FormatChampionsFile(table).View());
  files.Files[name] = written;
  Champions again;
  ReadChampionsFile(files, again);
  if (std::string(FormatChampionsFile(again).View()) != written) std::abort();
  return 0;
}
