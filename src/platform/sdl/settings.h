#pragma once
// The window's settings, remembered between runs in a small text file of "name = value" lines:
// $XDG_CONFIG_HOME/kestora/settings.conf, by default ~/.config/kestora/settings.conf. A missing
// or unreadable file gives the defaults; the file is read whole, and each line that is not used
// (a name the game does not know, a value its setting does not take) keeps its setting's value
// and is named, with its reason, in a line of its own. Nothing here ever stops the game.
//
// To add a setting: a field in `Settings` and a row in kSettingFields (settings.cpp).
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/display_geometry.h"
#include "platform/speech/speech_level.h"
#include "util/fixed_text.h"

namespace kestora {

constexpr int kMaxVolume = 10;

struct Settings {
  DisplayMode Mode = DisplayMode::Aspect4x3;
  bool Fullscreen = false;
  int WindowWidth = 0, WindowHeight = 0;  // the size when not fullscreen; 0: fit the desktop
  bool Muted = false;
  int Volume = kMaxVolume;  // 0 .. kMaxVolume
  bool Speak = false;       // the words of each screen are spoken
  SpeechLevel Detail = SpeechLevel::Brief;
  bool operator==(const Settings&) const = default;
};

using SettingsText = FixedText<1024>;

// A line of a settings file that is not used, and why.
struct UnusedLine {
  int Number;       // from 1
  std::string Why;  // e.g. "names no setting of this game: \"colour\""
  bool operator==(const UnusedLine&) const = default;
};

// Sets what `text` names over `settings`. Returns the lines not used, in order; their settings
// keep their values.
std::vector<UnusedLine> ParseSettings(std::string_view text, Settings& settings);
SettingsText FormatSettings(const Settings& settings);

struct LoadedSettings {
  Settings Values;
  bool FirstStart = false;              // there was no settings file yet
  std::vector<std::string> Complaints;  // a line for stderr for each line of the file not used
};

class SettingsFile {
 public:
  // The file in `folder`; an empty folder means there is nowhere to keep settings.
  explicit SettingsFile(std::string folder);
  // The folder from XDG_CONFIG_HOME (when absolute) or HOME.
  static SettingsFile FromEnvironment();

  LoadedSettings Load() const;
  // Creates the folder as needed and replaces the file; false when it cannot.
  bool Save(const Settings& settings) const;

 private:
  std::string folder_;
};

}  // namespace kestora
