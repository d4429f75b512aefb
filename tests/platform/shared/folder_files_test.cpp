/*
 * Checks FolderFiles against a real temporary folder that is made for each test and removed after
 * it. Reading goes through one open file at a time: OpenForReading returns 0 or an errno, then
 * ReadByte gives bytes until it returns -1. ReplaceFile takes the whole new content and also
 * returns 0 or an errno; the tests look at the folder itself to see that the file was swapped and
 * no temporary remains.
 */
#include "platform/shared/folder_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kestora {
namespace {

namespace fs = std::filesystem;

class FolderFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestora-folder-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern must be writable and holds the real name
    // only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  void Put(const std::string& name, const std::string& content) {
    std::ofstream(folder_ / name, std::ios::binary) << content;
  }
  std::string ReadAll(FolderFiles& files) {
    std::string read;
    // The byte stays an int until after the end test; as a signed char, values from 128 up would
    // look negative and end the loop early.
    for (int byte; (byte = files.ReadByte()) >= 0;) read += static_cast<char>(byte);
    return read;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  fs::path folder_;
};

TEST_F(FolderFilesTest, ReadsEveryByteAcrossBufferRefillsThenReportsTheEnd) {
  std::string content;
  // As 7 is odd, the low byte of i * 7 takes all 256 values before it repeats.
  for (int i = 0; i < 10000; ++i) content += static_cast<char>(i * 7);  // all byte values
  Put("players.kst", content);
  FolderFiles files(folder_.string());
  ASSERT_EQ(files.OpenForReading("players.kst"), 0);
  EXPECT_EQ(ReadAll(files), content);
  EXPECT_EQ(files.ReadByte(), -1);
  files.CloseReading();
  EXPECT_EQ(files.ReadByte(), -1);
}

TEST_F(FolderFilesTest, ReopeningStartsAtTheBeginningOfTheNewFile) {
  Put("a", "first");
  Put("b", "xy");
  FolderFiles files(folder_.string() + "/");
  ASSERT_EQ(files.OpenForReading("a"), 0);
  // One byte of "first" is consumed, so "irst" is still unread when b is opened and must not show
  // up before "xy".
  EXPECT_EQ(files.ReadByte(), 'f');
  ASSERT_EQ(files.OpenForReading("b"), 0);
  EXPECT_EQ(ReadAll(files), "xy");
}

TEST_F(FolderFilesTest, OpeningAMissingFileGivesItsErrno) {
  FolderFiles files(folder_.string());
  EXPECT_EQ(files.OpenForReading("players.kst"), ENOENT);
  EXPECT_EQ(files.ReadByte(), -1);
}

TEST_F(FolderFilesTest, ReplaceWritesTheNewContentAsANewFileAndLeavesNoTemporary) {
  Put("hiscore.kst", "old content that is longer");
  struct stat before {};
  ASSERT_EQ(stat((folder_ / "hiscore.kst").c_str(), &before), 0);
  FolderFiles files(folder_.string());
  ASSERT_EQ(files.ReplaceFile("hiscore.kst", "new\r\n"), 0);
  ASSERT_EQ(files.OpenForReading("hiscore.kst"), 0);
  EXPECT_EQ(ReadAll(files), "new\r\n");
  struct stat after {};
  ASSERT_EQ(stat((folder_ / "hiscore.kst").c_str(), &after), 0);
  // The old file still exists while its replacement is written, so the two cannot share an inode
  // number.
  EXPECT_NE(before.st_ino, after.st_ino) << "replaced in place, not renamed over";
  EXPECT_THAT(Names(), testing::ElementsAre("hiscore.kst"));
}

TEST_F(FolderFilesTest, ReplaceCreatesAMissingFile) {
  FolderFiles files(folder_.string());
  ASSERT_EQ(files.ReplaceFile("players.kst", ""), 0);
  EXPECT_TRUE(fs::exists(folder_ / "players.kst"));
  EXPECT_EQ(fs::file_size(folder_ / "players.kst"), 0u);
}

TEST_F(FolderFilesTest, AFailedReplaceKeepsTheOldEntryAndRemovesTheTemporary) {
  // A non-empty folder under the file's name: the rename over it fails after the temporary file
  // has been written.
  fs::create_directory(folder_ / "players.kst");
  Put("players.kst/keep", "x");
  FolderFiles files(folder_.string());
  EXPECT_NE(files.ReplaceFile("players.kst", "new"), 0);
  EXPECT_TRUE(fs::is_directory(folder_ / "players.kst"));
  // Names lists the top level of the folder, where a leftover temporary beside the entry would
  // show as a second name.
  EXPECT_THAT(Names(), testing::ElementsAre("players.kst"));
}

TEST_F(FolderFilesTest, ReplaceInAMissingFolderFailsWithItsErrno) {
  FolderFiles files((folder_ / "absent").string());
  EXPECT_EQ(files.ReplaceFile("players.kst", "new"), ENOENT);
}

}  // namespace
}  // namespace kestora
