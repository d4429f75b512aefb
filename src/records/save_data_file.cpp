#include "records/save_data_file.h"

#include <cstring>

#include "run/run.h"
#include "util/fixed_text.h"

namespace kestora {

DataFileUpdate::DataFileUpdate(Run& run, std::string_view name)
    : run_(run), name_(name), error_(run.files.BeginUpdate(name)) {}

DataFileUpdate::~DataFileUpdate() {
  if (Held()) run_.files.EndUpdate();
}

void DataFileUpdate::Save(std::string_view content) {
  const int error = Held() ? run_.files.ReplaceFile(name_, content) : error_;
  if (error == 0) return;
  FixedText<120> message("Could not save ");
  message.Append(name_);
  message.Append(": ");
  message.Append(std::strerror(error));
  run_.io.Warn(message);
}

}  // namespace kestora
