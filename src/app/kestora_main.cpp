// The window binary: the card in an SDL window, data files in the working directory; with
// --speak the words of every screen are spoken (and speech stays on in the settings).
#include <algorithm>
#include <string_view>

#include "app/card.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/shared/folder_files.h"
#include "platform/shared/spoken_screen.h"
#include "run/random.h"
#include "run/run.h"

int main(int argc, char** argv) {
  kestora::SdlScreen screen(kestora::SettingsFile::FromEnvironment());
  const auto speak = [](const char* arg) { return std::string_view(arg) == "--speak"; };
  if (std::any_of(argv + 1, argv + argc, speak)) screen.SwitchSpeechOn();
  kestora::SpokenScreen spoken(
      screen, {[&](std::string_view words) { screen.Speak(words); }, [&] { screen.SpeakCue(); }});
  kestora::FolderFiles files("");
  kestora::Random random;
  kestora::Run run{spoken, files, random};
  try {
    return kestora::RunCard(run);
  } catch (const kestora::RunEnd& end) {
    return end.Code;
  }
}
