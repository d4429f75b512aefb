#include "platform/sdl/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_folder.h"

namespace kestora {
namespace {

namespace fs = std::filesystem;

Settings Changed() {
  Settings s;
  s.Mode = DisplayMode::WholeRows;
  s.Fullscreen = true;
  s.WindowWidth = 1400;
  s.WindowHeight = 1050;
  s.Muted = true;
  s.Volume = 3;
  s.Speak = true;
  return s;
}

TEST(Settings, WhatIsWrittenReadsBackTheSame) {
  for (const Settings& written : {Settings{}, Changed()}) {
    Settings read;
    read.Volume = 7;  // every field must be set by the text, none left over
    read.Mode = DisplayMode::SquarePixels;
    EXPECT_EQ(ParseSettings(FormatSettings(written), read), 0) << FormatSettings(written).View();
    EXPECT_EQ(read, written);
  }
}

TEST(Settings, ReadsHandWrittenLinesWithSpacesCommentsAndCrLf) {
  Settings s;
  EXPECT_EQ(ParseSettings("# mine\r\n\r\n  volume=4  \r\ndisplay-mode =square-pixels\n"
                          "\tmute = yes",
                          s),
            0);
  EXPECT_EQ(s.Volume, 4);
  EXPECT_EQ(s.Mode, DisplayMode::SquarePixels);
  EXPECT_TRUE(s.Muted);
  EXPECT_FALSE(s.Fullscreen);
}

TEST(Settings, ALineNotUnderstoodKeepsItsDefaultAndTheOthersStillCount) {
  const char* bad_lines[] = {
      "volume = 11",
      "volume = -1",
      "volume = 5x",
      "volume =",
      "fullscreen = true",
      "mute = YES",
      "display-mode = 16:9",
      "window-width = 99999",
      "colour = green",
      "just some words",
      "= yes",
  };
  for (const char* bad : bad_lines) {
    Settings s;
    const std::string text = std::string("mute = yes\n") + bad + "\nwindow-height = 700\n";
    EXPECT_EQ(ParseSettings(text, s), 2) << bad;
    Settings expected;
    expected.Muted = true;
    expected.WindowHeight = 700;
    EXPECT_EQ(s, expected) << bad;
  }
}

class SettingsFileTest : public testing::Test {
 protected:
  const ScratchFolder scratch_{"kestora-settings"};
  const fs::path& root_ = scratch_.Path();

  void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
};

TEST_F(SettingsFileTest, AMissingFileIsTheFirstStartWithDefaults) {
  const LoadedSettings loaded = SettingsFile((root_ / "kestora").string()).Load();
  EXPECT_TRUE(loaded.FirstStart);
  EXPECT_EQ(loaded.Values, Settings{});
  EXPECT_FALSE(loaded.Complaint);
}

TEST_F(SettingsFileTest, SavedSettingsAreLoadedAtTheNextStartInFoldersMadeForThem) {
  const SettingsFile file((root_ / "config" / "deeper" / "kestora").string());
  ASSERT_TRUE(file.Save(Changed()));
  const LoadedSettings loaded = file.Load();
  EXPECT_FALSE(loaded.FirstStart);
  EXPECT_EQ(loaded.Values, Changed());
  EXPECT_FALSE(loaded.Complaint);
  EXPECT_EQ(fs::status(root_ / "config").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(SettingsFileTest, AMalformedFileGivesDefaultsAndOneComplaintNamingTheFileAndLine) {
  Write(root_ / "kestora" / "settings.conf", "volume = 2\n\x01\x02\xff garbage\n");
  const LoadedSettings loaded = SettingsFile((root_ / "kestora").string()).Load();
  EXPECT_FALSE(loaded.FirstStart);
  EXPECT_EQ(loaded.Values.Volume, 2);
  ASSERT_TRUE(loaded.Complaint);
  const std::string complaint(loaded.Complaint->View());
  EXPECT_NE(complaint.find((root_ / "kestora" / "settings.conf").string() + " line 2"),
            std::string::npos)
      << complaint;
  EXPECT_EQ(complaint.find('\n'), std::string::npos);
}

TEST_F(SettingsFileTest, AnUnreadableFileGivesDefaultsQuietlyAndIsNoFirstStart) {
  fs::create_directories(root_ / "kestora" / "settings.conf");  // a folder in the file's place
  const SettingsFile file((root_ / "kestora").string());
  const LoadedSettings loaded = file.Load();
  EXPECT_EQ(loaded.Values, Settings{});
  EXPECT_FALSE(loaded.FirstStart);
  EXPECT_FALSE(loaded.Complaint);
  EXPECT_FALSE(file.Save(Changed()));
}

// Puts an environment variable back as it was.
class KeptVariable {
 public:
  explicit KeptVariable(const char* name) : name_(name) {
    const char* value = std::getenv(name);
    if (value) value_ = value;
    was_set_ = value != nullptr;
  }
  ~KeptVariable() {
    if (was_set_) {
      setenv(name_, value_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string value_;
  bool was_set_;
};

TEST_F(SettingsFileTest, TheFolderComesFromXdgConfigHomeOrElseHome) {
  const KeptVariable config_home("XDG_CONFIG_HOME"), home("HOME");
  const struct {
    const char* ConfigHome;  // nullptr: unset
    const char* Home;
    std::string Expected;  // "" for nowhere
  } cases[] = {
      {"/cfg", "/home/ann", "/cfg/kestora/settings.conf"},
      {nullptr, "/home/ann", "/home/ann/.config/kestora/settings.conf"},
      {"", "/home/ann", "/home/ann/.config/kestora/settings.conf"},
      {"relative/cfg", "/home/ann", "/home/ann/.config/kestora/settings.conf"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    const std::string base = root_.string();
    const std::string config_dir = c.ConfigHome && c.ConfigHome[0] == '/'
                                       ? base + c.ConfigHome
                                       : (c.ConfigHome ? c.ConfigHome : "");
    if (c.ConfigHome) {
      setenv("XDG_CONFIG_HOME", config_dir.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    if (c.Home) {
      setenv("HOME", (base + c.Home).c_str(), 1);
    } else {
      unsetenv("HOME");
    }
    const bool saved = SettingsFile::FromEnvironment().Save(Changed());
    EXPECT_EQ(saved, !c.Expected.empty()) << c.Expected;
    if (saved) {
      EXPECT_TRUE(fs::exists(base + c.Expected)) << c.Expected;
      fs::remove_all(root_);
      fs::create_directories(root_);
    }
  }
}

}  // namespace
}  // namespace kestora
