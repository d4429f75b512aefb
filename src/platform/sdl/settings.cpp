#include "platform/sdl/settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/storage/folder_files.h"

namespace kestora {
namespace {

constexpr std::string_view kFileName = "settings.conf";

struct SettingField {
  std::string_view Name;
  std::string (*Allowed)();  // the values it takes, as a player reads them
  bool (*Read)(std::string_view value, Settings& settings);
  void (*Write)(const Settings& settings, SettingsText& out);
};

bool ReadYesNo(std::string_view value, bool& out) {
  if (value != "yes" && value != "no") return false;
  out = value == "yes";
  return true;
}

template <bool Settings::*Field>
constexpr SettingField YesNo(std::string_view name) {
  return {name, [] { return std::string("yes or no"); },
          [](std::string_view value, Settings& s) { return ReadYesNo(value, s.*Field); },
          [](const Settings& s, SettingsText& out) { out.Append(s.*Field ? "yes" : "no"); }};
}

template <int Settings::*Field, int Min, int Max>
constexpr SettingField Number(std::string_view name) {
  return {
      name,
      [] { return "a whole number from " + std::to_string(Min) + " to " + std::to_string(Max); },
      [](std::string_view value, Settings& s) {
        int n = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (error != std::errc() || end != value.data() + value.size() || n < Min || n > Max)
          return false;
        s.*Field = n;
        return true;
      },
      [](const Settings& s, SettingsText& out) { out.AppendInt(s.*Field); }};
}

struct ModeName {
  DisplayMode Mode;
  std::string_view Name;
};
constexpr ModeName kModeNames[] = {{DisplayMode::Aspect4x3, "4:3"},
                                   {DisplayMode::SquarePixels, "square-pixels"},
                                   {DisplayMode::WholeRows, "whole-rows"}};

constexpr SettingField kDisplayMode = {
    "display-mode",
    [] {
      std::string names;
      for (const ModeName& m : kModeNames) {
        if (!names.empty()) {
          names += m.Name == kModeNames[std::size(kModeNames) - 1].Name ? " or " : ", ";
        }
        names += m.Name;
      }
      return names;
    },
    [](std::string_view value, Settings& s) {
      for (const ModeName& m : kModeNames) {
        if (m.Name == value) {
          s.Mode = m.Mode;
          return true;
        }
      }
      return false;
    },
    [](const Settings& s, SettingsText& out) {
      for (const ModeName& m : kModeNames) {
        if (m.Mode == s.Mode) out.Append(m.Name);
      }
    }};

constexpr SettingField kSpeechDetail = {
    "speech", [] { return std::string("brief or full"); },
    [](std::string_view value, Settings& s) {
      const std::optional<SpeechLevel> level = SpeechLevelNamed(value);
      if (level) s.Detail = *level;
      return level.has_value();
    },
    [](const Settings& s, SettingsText& out) { out.Append(NameOf(s.Detail)); }};

constexpr int kLargestWindow = 16384;

constexpr SettingField kSettingFields[] = {
    kDisplayMode,
    YesNo<&Settings::Fullscreen>("fullscreen"),
    Number<&Settings::WindowWidth, 0, kLargestWindow>("window-width"),
    Number<&Settings::WindowHeight, 0, kLargestWindow>("window-height"),
    YesNo<&Settings::Muted>("mute"),
    Number<&Settings::Volume, 0, kMaxVolume>("volume"),
    YesNo<&Settings::Speak>("speak"),
    kSpeechDetail,
};

std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// `text` in quotes for a line on stderr: bytes that are not printable ASCII (which could move a
// terminal's cursor) show as '?', and a long text is cut.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kLongest = 40;
  std::string quoted = "\"";
  for (const char c : text.substr(0, kLongest)) quoted += c >= ' ' && c <= '~' ? c : '?';
  return quoted + (text.size() > kLongest ? "...\"" : "\"");
}

// One "name = value" line over `settings`; blank lines and "#" comments are understood too.
// Returns why the line is not used, or nothing.
std::optional<std::string> ParseLine(std::string_view line, Settings& settings) {
  line = Trimmed(line);
  if (line.empty() || line.front() == '#') return std::nullopt;
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return "is not a \"name = value\" line";
  const std::string_view name = Trimmed(line.substr(0, equals));
  const std::string_view value = Trimmed(line.substr(equals + 1));
  for (const SettingField& field : kSettingFields) {
    if (field.Name != name) continue;
    if (field.Read(value, settings)) return std::nullopt;
    return "gives " + std::string(name) + " the value " + Quoted(value) +
           ", which it does not take (" + field.Allowed() + ")";
  }
  return "names no setting of this game: " + Quoted(name);
}

// mkdir -p with the private mode the XDG folders ask for; existing folders are fine.
bool MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

std::vector<UnusedLine> ParseSettings(std::string_view text, Settings& settings) {
  std::vector<UnusedLine> unused;
  for (int number = 1; !text.empty(); ++number) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (auto why = ParseLine(line, settings)) unused.push_back({number, std::move(*why)});
  }
  return unused;
}

SettingsText FormatSettings(const Settings& settings) {
  SettingsText text("# Kes-Tora window settings, written by the game.\n");
  text.Append("# display-mode: 4:3, square-pixels or whole-rows; volume: 0 to 10.\n");
  for (const SettingField& field : kSettingFields) {
    text.Append(field.Name);
    text.Append(" = ");
    field.Write(settings, text);
    text.Append('\n');
  }
  return text;
}

SettingsFile::SettingsFile(std::string folder) : folder_(std::move(folder)) {}

SettingsFile SettingsFile::FromEnvironment() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return SettingsFile(std::string(config) + "/kestora");
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/')
    return SettingsFile(std::string(home) + "/.config/kestora");
  return SettingsFile("");
}

LoadedSettings SettingsFile::Load() const {
  LoadedSettings loaded;
  if (folder_.empty()) return loaded;
  FolderFiles folder(folder_);
  const int error = folder.OpenForReading(kFileName);
  loaded.FirstStart = error == ENOENT;
  if (error != 0) return loaded;
  std::string text;
  for (int byte = folder.ReadByte(); byte >= 0; byte = folder.ReadByte()) {
    text.push_back(static_cast<char>(byte));
  }
  folder.CloseReading();
  for (const UnusedLine& unused : ParseSettings(text, loaded.Values)) {
    loaded.Complaints.push_back("kestora: " + folder_ + '/' + std::string(kFileName) + " line " +
                                std::to_string(unused.Number) + ' ' + unused.Why +
                                "; the line is not used");
  }
  return loaded;
}

bool SettingsFile::Save(const Settings& settings) const {
  if (folder_.empty() || !MakeFolders(folder_)) return false;
  return FolderFiles(folder_).ReplaceFile(kFileName, FormatSettings(settings)) == 0;
}

}  // namespace kestora
