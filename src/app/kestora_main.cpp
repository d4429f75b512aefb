// The window binary: the card in an SDL window, data files in the working directory.
#include "app/card.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/shared/folder_files.h"
#include "run/random.h"
#include "run/run.h"

int main() {
  kestora::SdlScreen screen(kestora::SettingsFile::FromEnvironment());
  kestora::FolderFiles files("");
  kestora::Random random;
  kestora::Run run{screen, files, random};
  try {
    return kestora::RunCard(run);
  } catch (const kestora::RunEnd& end) {
    return end.Code;
  }
}
