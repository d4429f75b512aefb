// Fuzzes the champions-file reader: any bytes give a table of at most ten filled entries, and
// from its second save on the table reads back and writes out unchanged (the first save may still
// widen blank and short names to their 20 characters).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/headless/memory_files.h"
#include "records/champions_file.h"

using namespace kestora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryFiles files;
  const std::string name(kChampionsFileName);
  files.Files[name] = std::string(reinterpret_cast<const char*>(data), size);
  Champions table;
  ReadChampionsFile(files, table);
  if (table.FilledChampions < 0 || table.FilledChampions > 10) std::abort();

  files.Files[name] = std::string(FormatChampionsFile(table).View());
  Champions second;
  ReadChampionsFile(files, second);
  const std::string written(FormatChampionsFile(second).View());
  files.Files[name] = written;
  Champions third;
  ReadChampionsFile(files, third);
  if (std::string(FormatChampionsFile(third).View()) != written) std::abort();
  return 0;
}
