#include "records/save_data_file.h"

#include <cstring>

#include "records/champions_file.h"
#include "records/players_file.h"
#include "run/run.h"

namespace kestora {

DataFileUpdate::DataFileUpdate(Run& run, std::string_view name)
    : run_(run), error_(run.files.BeginUpdate(name)) {}

DataFileUpdate::~DataFileUpdate() {
  if (Held()) run_.files.EndUpdate();
}

CardSave::CardSave(Run& run) : run_(run) {
  parts_[0].Name = kPlayersFileName;
  parts_[1].Name = kChampionsFileName;
  for (Part& part : parts_) part.UpdateError = run.files.BeginUpdate(part.Name);
}

CardSave::~CardSave() {
  if (Held(kPlayersFileName) || Held(kChampionsFileName)) run_.files.EndUpdate();
}

bool CardSave::Held(std::string_view name) const {
  for (const Part& part : parts_) {
    if (part.Name == name) return part.UpdateError == 0;
  }
  return false;
}

void CardSave::Set(std::string_view name, std::string_view content) {
  for (Part& part : parts_) {
    if (part.Name != name) continue;
    part.Set = true;
    part.Content = content;
  }
}

void CardSave::Save() {
  std::array<FileContent, 2> files;
  std::size_t count = 0;
  for (const Part& part : parts_) {
    if (!part.Set) continue;
    if (part.UpdateError != 0) return Warn(run_.files.CardNotSaved(part.Name, part.UpdateError));
    files[count++] = {part.Name, part.Content};
  }
  if (count == 0) return;
  const CardSaveResult result = run_.files.SaveCard(std::span(files.data(), count));
  if (result.Error != 0) Warn(result);
}

void CardSave::Warn(const CardSaveResult& result) {
  FixedText<160> message("Could not save ");
  message.Append(result.Failed);
  message.Append(": ");
  message.Append(std::strerror(result.Error));
  if (result.Kept) message.Append("; the card is kept and saved at the next start");
  run_.io.Warn(message);
}

}  // namespace kestora
