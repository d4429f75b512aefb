/*
 * Checks reading, replacing and locking of the game's files on the real file system, each test in
 * a scratch folder of its own. Content is read back a byte at a time, and the folder is listed
 * afterwards to see that no temporary or lock file stays behind. An update runs from BeginUpdate
 * through ReplaceFile to EndUpdate, holding a lock against other updates meanwhile; ReplaceFile
 * also works alone. Failures are expected as errno values, with 0 for success.
 */
#include "platform/storage/folder_files.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_folder.h"

namespace kestora {
namespace {

namespace fs = std::filesystem;

class FolderFilesTest : public testing::Test {
 protected:
  const ScratchFolder scratch_{"kestora-folder"};
  // Refers into scratch_, so it must be declared after it: members are initialised in the order of
  // declaration.
  const fs::path& folder_ = scratch_.Path();

  void Put(const std::string& name, const std::string& content) {
    // The stream is a temporary and closes at the end of the statement, so the content is in the
    // file before the test goes on.
    std::ofstream(folder_ / name, std::ios::binary) << content;
  }
  std::string ReadAll(FolderFiles& files) {
    std::string read;
    // Bytes come as 0 to 255 and the end as a negative number, so the value must be tested as an
    // int before it is narrowed to char.
    for (int byte; (byte = files.ReadByte()) >= 0;) read += static_cast<char>(byte);
    return read;
  }
  // The order of a directory listing is unspecified, so tests that expect several names compare
  // them unordered.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
};

TEST_F(FolderFilesTest, ReadsEveryByteAcrossBufferRefillsThenReportsTheEnd) {
  std::string content;
  // 7 has no factor in common with 256, so any 256 steps in a row give each byte value once. At i
  // = 73 the product 511 gives byte 255, which would look like the end if it were read as a signed
  // char.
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
  EXPECT_EQ(files.ReadByte(), 'f');
  // Four bytes of "first" are still unread here; they must not turn up ahead of "xy".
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
  // The new content is shorter than the old, so a tail left over from the old file would show in
  // the read below.
  ASSERT_EQ(files.ReplaceFile("hiscore.kst", "new\r\n"), 0);
  ASSERT_EQ(files.OpenForReading("hiscore.kst"), 0);
  EXPECT_EQ(ReadAll(files), "new\r\n");
  struct stat after {};
  ASSERT_EQ(stat((folder_ / "hiscore.kst").c_str(), &after), 0);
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
  // Asks just for a failure, because the error number for this rename depends on the system.
  EXPECT_NE(files.ReplaceFile("players.kst", "new"), 0);
  EXPECT_TRUE(fs::is_directory(folder_ / "players.kst"));
  EXPECT_THAT(Names(), testing::ElementsAre("players.kst"));
}

TEST_F(FolderFilesTest, ReplaceInAMissingFolderFailsWithItsErrno) {
  FolderFiles files((folder_ / "absent").string());
  EXPECT_EQ(files.ReplaceFile("players.kst", "new"), ENOENT);
}

// An update clears the temporary files that killed saves left (unlocked, of the game's own
// pattern) and nothing else: not one a live save holds locked, not another program's file.
TEST_F(FolderFilesTest, AnUpdateClearsOnlyTheTemporaryFilesOfDeadSaves) {
  Put("players.kst", "old");
  Put("players.kst.tmp-deadsave", "torn");
  Put("players.kst.tmp-livesave", "being written");
  Put("players.kst.tmp1234", "not of this pattern");
  Put("players.kst.tmp-short", "not of this pattern");
  // The lock made with flock belongs to this open file, so even an open of the same file within
  // this process finds it held. It is kept until after EndUpdate.
  const int live = open((folder_ / "players.kst.tmp-livesave").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  FolderFiles files(folder_.string());
  ASSERT_EQ(files.BeginUpdate("players.kst"), 0);
  EXPECT_TRUE(fs::exists(folder_ / "players.kst.lock"));
  ASSERT_EQ(files.ReplaceFile("players.kst", "new"), 0);
  files.EndUpdate();
  close(live);
  EXPECT_THAT(Names(),
              testing::UnorderedElementsAre("players.kst", "players.kst.tmp-livesave",
                                            "players.kst.tmp1234", "players.kst.tmp-short"));
}

TEST_F(FolderFilesTest, ASecondUpdateWaitsUntilTheFirstIsGivenBack) {
  Put("hiscore.kst", "");
  // Two objects with their own open files stand in for two running games.
  FolderFiles first(folder_.string()), second(folder_.string());
  ASSERT_EQ(first.BeginUpdate("hiscore.kst"), 0);
  std::atomic<bool> taken = false;
  std::thread other([&] {
    EXPECT_EQ(second.BeginUpdate("hiscore.kst"), 0);
    taken = true;
    second.EndUpdate();
  });
  // Gives the other thread time to reach the lock. If it starts late, taken is still false, so a
  // slow machine cannot fail the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(taken);
  first.EndUpdate();
  other.join();
  EXPECT_TRUE(taken);
  EXPECT_THAT(Names(), testing::ElementsAre("hiscore.kst"));
}

// Runs `body` in a child process working in `folder` and returns what it returns (0 to 255).
// Run as root, the child first becomes the unprivileged user nobody, who is given the folder and
// everything in it, so that permissions bind it as they bind a player. -1 when that fails.
int AsUnprivilegedIn(const fs::path& folder, const std::function<int()>& body) {
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() == 0) {
    if (nobody == nullptr) return -1;
    for (const fs::path& path : {folder, folder / "hiscore.kst"}) {
      if (chown(path.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return -1;
    }
  }
  const pid_t child = fork();
  if (child == 0) {
    // The user is changed last, since a process that has given up root may no longer change its
    // groups.
    const bool dropped =
        geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(nobody->pw_gid) == 0 &&
                           setuid(nobody->pw_uid) == 0 && geteuid() != 0);
    // _exit skips the exit handlers and the output buffers copied from the parent, which would
    // otherwise be written twice. 255 is kept for a failed setup, so a body must not return it.
    _exit(dropped && chdir(folder.c_str()) == 0 ? body() : 255);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

TEST_F(FolderFilesTest, ReplaceKeepsThePermissionBitsAndRefusesAFileItMayNotWrite) {
  Put("hiscore.kst", "old");
  ASSERT_EQ(chmod((folder_ / "hiscore.kst").c_str(), 0600), 0);
  FolderFiles files(folder_.string());
  ASSERT_EQ(files.ReplaceFile("hiscore.kst", "new"), 0);
  EXPECT_EQ(fs::status(folder_ / "hiscore.kst").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  // Permissions do not bind root, so the refusal is played by a process that they bind.
  ASSERT_EQ(chmod((folder_ / "hiscore.kst").c_str(), 0444), 0);
  const int refused = AsUnprivilegedIn(folder_, [] {
    // An empty folder name means the working folder, which the child has just changed to. The
    // child owns that folder, so a rename alone would succeed; the refusal has to come from the
    // file's own permission bits.
    FolderFiles in_folder("");
    return in_folder.ReplaceFile("hiscore.kst", "newer");
  });
  EXPECT_EQ(refused, EACCES);
  ASSERT_EQ(files.OpenForReading("hiscore.kst"), 0);
  EXPECT_EQ(ReadAll(files), "new") << "a refused file is left as it was";
}

TEST_F(FolderFilesTest, ASymlinkIsFollowedAndItsTargetReplacedInItsOwnFolder) {
  fs::create_directory(folder_ / "elsewhere");
  Put("elsewhere/stats", "old");
  // The target is relative, so it counts from the folder that holds the link, not from the working
  // folder of the test.
  fs::create_symlink("elsewhere/stats", folder_ / "players.kst");
  FolderFiles files(folder_.string());
  ASSERT_EQ(files.BeginUpdate("players.kst"), 0);
  ASSERT_EQ(files.ReplaceFile("players.kst", "new"), 0);
  files.EndUpdate();
  EXPECT_TRUE(fs::is_symlink(folder_ / "players.kst"));
  ASSERT_EQ(files.OpenForReading("players.kst"), 0);
  EXPECT_EQ(ReadAll(files), "new");
  EXPECT_THAT(Names(), testing::UnorderedElementsAre("players.kst", "elsewhere"));
  // One entry means that the temporary and the lock are gone from the target's folder as well.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "elsewhere"), {}), 1);
}

}  // namespace
}  // namespace kestora
