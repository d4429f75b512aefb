#pragma once
// The window's settings, remembered between runs in a small text file of "name = value" lines:
// $XDG_CONFIG_HOME/kestora/settings.conf, by default ~/.config/kestora/settings.conf. A missing
// or unreadable file gives the defaults; a line that is not understood keeps its setting's
// default and is reported in one line. Nothing here ever stops the game.
//
// To add a setting: a field in `Settings` and a row in kSettingFields (settings.cpp).
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdl/display_geometry.h"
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
  bool operator==(const Settings&) const = default;
};

using SettingsText = FixedText<1024>;
using SettingsComplaint = FixedText<240>;

// Sets what `text` names over `settings`. Returns the number of the first line that is not
// understood (its setting keeps its value), or 0.
int ParseSettings(std::string_view text, Settings& settings);
SettingsText FormatSettings(const Settings& settings);

struct LoadedSettings {
  Settings Values;
  bool FirstStart = false;  // there was no settings file yet
  std::optional<SettingsComplaint> Complaint;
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
