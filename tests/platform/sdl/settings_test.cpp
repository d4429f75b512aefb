#include "platform/sdl/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
  s.Detail = SpeechLevel::Full;
  return s;
}

TEST(Settings, WhatIsWrittenReadsBackTheSame) {
  for (const Settings& written : {Settings{}, Changed()}) {
    Settings read;
    read.Volume = 7;  // every field must be set by the text, none left over
    read.Mode = DisplayMode::SquarePixels;
    EXPECT_TRUE(ParseSettings(FormatSettings(written), read).empty())
        << FormatSettings(written).View();
    EXPECT_EQ(read, written);
  }
}

TEST(Settings, ReadsHandWrittenLinesWithSpacesCommentsAndCrLf) {
  Settings s;
  EXPECT_TRUE(ParseSettings("# mine\r\n\r\n  volume=4  \r\ndisplay-mode =square-pixels\n"
                            "\tmute = yes",
                            s)
                  .empty());
  EXPECT_EQ(s.Volume, 4);
  EXPECT_EQ(s.Mode, DisplayMode::SquarePixels);
  EXPECT_TRUE(s.Muted);
  EXPECT_FALSE(s.Fullscreen);
}

TEST(Settings, ALineNotUsedKeepsItsDefaultIsNamedWithItsReasonAndTheOthersStillCount) {
  const struct {
    const char* Line;
    const char* Why;
  } cases[] = {
      {"volume = 11",
       "gives volume the value \"11\", which it does not take (a whole number from 0 to 10)"},
      {"volume = -1",
       "gives volume the value \"-1\", which it does not take (a whole number from 0 to 10)"},
      {"volume = 5x",
       "gives volume the value \"5x\", which it does not take (a whole number from 0 to 10)"},
      {"volume =",
       "gives volume the value \"\", which it does not take (a whole number from 0 to 10)"},
      {"fullscreen = true",
       "gives fullscreen the value \"true\", which it does not take (yes or no)"},
      {"mute = YES", "gives mute the value \"YES\", which it does not take (yes or no)"},
      {"speech = loud", "gives speech the value \"loud\", which it does not take (brief or full)"},
      {"display-mode = 16:9",
       "gives display-mode the value \"16:9\", which it does not take (4:3, square-pixels or "
       "whole-rows)"},
      {"window-width = 99999",
       "gives window-width the value \"99999\", which it does not take (a whole number from 0 to "
       "16384)"},
      {"colour = green", "names no setting of this game: \"colour\""},
      {"= yes", "names no setting of this game: \"\""},
      {"\x1b[2Jvolume\x07 = 3", "names no setting of this game: \"?[2Jvolume?\""},
      {"just some words", "is not a \"name = value\" line"},
  };
  for (const auto& c : cases) {
    Settings s;
    const std::string text = std::string("mute = yes\n") + c.Line + "\nwindow-height = 700\n";
    const std::vector<UnusedLine> expected_unused = {{2, c.Why}};
    EXPECT_EQ(ParseSettings(text, s), expected_unused) << c.Line;
    Settings expected;
    expected.Muted = true;
    expected.WindowHeight = 700;
    EXPECT_EQ(s, expected) << c.Line;
  }
}

TEST(Settings, EveryLineNotUsedIsNamedNotOnlyTheFirst) {
  Settings s;
  const std::vector<UnusedLine> unused =
      ParseSettings("colour = green\nvolume = 4\nvolume = loud\n\n# fine\nwhat\nmute = yes", s);
  ASSERT_EQ(unused.size(), 3u);
  EXPECT_EQ(unused[0].Number, 1);
  EXPECT_EQ(unused[1].Number, 3);
  EXPECT_EQ(unused[2].Number, 6);
  EXPECT_EQ(s.Volume, 4);
  EXPECT_TRUE(s.Muted);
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
  EXPECT_TRUE(loaded.Complaints.empty());
}

TEST_F(SettingsFileTest, SavedSettingsAreLoadedAtTheNextStartInFoldersMadeForThem) {
  const SettingsFile file((root_ / "config" / "deeper" / "kestora").string());
  ASSERT_TRUE(file.Save(Changed()));
  const LoadedSettings loaded = file.Load();
  EXPECT_FALSE(loaded.FirstStart);
  EXPECT_EQ(loaded.Values, Changed());
  EXPECT_TRUE(loaded.Complaints.empty());
  EXPECT_EQ(fs::status(root_ / "config").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(SettingsFileTest, EachLineNotUsedGivesOneComplaintNamingTheFileTheLineAndWhy) {
  Write(root_ / "kestora" / "settings.conf", "volume = 2\n\x01\x02\xff garbage\nmute = maybe\n");
  const LoadedSettings loaded = SettingsFile((root_ / "kestora").string()).Load();
  EXPECT_FALSE(loaded.FirstStart);
  EXPECT_EQ(loaded.Values.Volume, 2);
  const std::string file = (root_ / "kestora" / "settings.conf").string();
  const std::vector<std::string> expected = {
      "kestora: " + file + " line 2 is not a \"name = value\" line; the line is not used",
      "kestora: " + file +
          " line 3 gives mute the value \"maybe\", which it does not take (yes or no); the line "
          "is not used"};
  EXPECT_EQ(loaded.Complaints, expected);
}

// A file is read whole, however long: a setting after a long comment counts.
TEST_F(SettingsFileTest, ASettingAfterALongCommentIsRead) {
  Write(root_ / "kestora" / "settings.conf", "# " + std::string(5000, 'x') + "\nvolume = 3\n" +
                                                 std::string(3000, '#') + "\nmute = yes\n");
  const LoadedSettings loaded = SettingsFile((root_ / "kestora").string()).Load();
  EXPECT_EQ(loaded.Values.Volume, 3);
  EXPECT_TRUE(loaded.Values.Muted);
  EXPECT_TRUE(loaded.Complaints.empty());
}

TEST_F(SettingsFileTest, AnUnreadableFileGivesDefaultsQuietlyAndIsNoFirstStart) {
  fs::create_directories(root_ / "kestora" / "settings.conf");  // a folder in the file's place
  const SettingsFile file((root_ / "kestora").string());
  const LoadedSettings loaded = file.Load();
  EXPECT_EQ(loaded.Values, Settings{});
  EXPECT_FALSE(loaded.FirstStart);
  EXPECT_TRUE(loaded.Complaints.empty());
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
