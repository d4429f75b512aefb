#include "records/save_data_file.h"

#include <cstring>

#include "run/run.h"
#include "util/fixed_text.h"

namespace kestora {

void SaveDataFile(Run& run, std::string_view name, std::string_view content) {
  const int error = run.files.ReplaceFile(name, content);
  if (error == 0) return;
  FixedText<120> message("Could not save ");
  message.Append(name);
  message.Append(": ");
  message.Append(std::strerror(error));
  run.io.Warn(message);
}

}  // namespace kestora
