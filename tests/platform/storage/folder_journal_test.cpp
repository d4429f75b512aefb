#include "platform/storage/folder_journal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/scratch_folder.h"

namespace kestora {
namespace {

namespace fs = std::filesystem;

class FolderJournalTest : public testing::Test {
 protected:
  const ScratchFolder scratch_{"kestora-journal"};
  const fs::path& folder_ = scratch_.Path();
};

const std::string kHeader(76, 'h');

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Start(FolderJournal& journal) {
  const std::string_view piece = kHeader;
  return journal.Append({&piece, 1});
}

// A card starting beside one that is creating its journal must never find that journal
// unlocked and without its first bytes: it would take it for a damaged journal and set it aside
// (or, headless, for a cut-off card), while the other card goes on writing it.
TEST_F(FolderJournalTest, ANewJournalIsNeverSeenUnlockedBeforeItsFirstBytes) {
  std::atomic<bool> done{false};
  std::atomic<int> seen_short{0};
  std::thread watcher([&] {
    FolderJournal other(folder_.string());
    while (!done) {
      std::string bytes;
      if (other.Load(bytes) == 0 && bytes.size() < kHeader.size()) ++seen_short;
    }
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int rounds = 0;
  while (std::chrono::steady_clock::now() < until && seen_short == 0) {
    FolderJournal journal(folder_.string());
    const int error = Start(journal);
    if (error == 0) journal.Remove();
    ++rounds;
  }
  done = true;
  watcher.join();
  EXPECT_EQ(seen_short, 0) << "after " << rounds << " journals created";
}

TEST_F(FolderJournalTest, ACardDoesNotTakeOverAJournalThatIsAlreadyThere) {
  FolderJournal first(folder_.string());
  ASSERT_EQ(Start(first), 0);
  FolderJournal second(folder_.string());
  EXPECT_EQ(Start(second), EEXIST);
  std::string bytes;
  EXPECT_EQ(second.Load(bytes), EWOULDBLOCK);
  EXPECT_TRUE(second.InUse());
  first.Remove();
  EXPECT_FALSE(second.Present());
}

// A damaged journal is set aside by the card that loaded it, under a name no other file has, and
// only if it is still the file that card loaded: never a journal another card has made since.
TEST_F(FolderJournalTest, SettingAsideMovesOnlyTheJournalLoadedToAFreeName) {
  const fs::path path = folder_ / "kestora.journal";
  std::ofstream(path) << "damaged";
  std::ofstream(folder_ / "kestora.journal.1") << "set aside before";
  FolderJournal loader(folder_.string());
  std::string bytes;
  ASSERT_EQ(loader.Load(bytes), 0);
  FolderJournal other(folder_.string());
  EXPECT_EQ(other.Load(bytes), EWOULDBLOCK) << "a journal being looked at is not free";

  std::string name;
  ASSERT_EQ(loader.SetAside(name), 0);
  EXPECT_EQ(name, "kestora.journal.2");
  EXPECT_EQ(Slurp(folder_ / "kestora.journal.2"), "damaged");
  EXPECT_EQ(Slurp(folder_ / "kestora.journal.1"), "set aside before");
  EXPECT_FALSE(fs::exists(path));

  // Loaded, then moved away by someone else, and a new card's journal made in its place.
  std::ofstream(path) << "damaged again";
  ASSERT_EQ(loader.Load(bytes), 0);
  fs::rename(path, folder_ / "elsewhere");
  FolderJournal live(folder_.string());
  ASSERT_EQ(Start(live), 0);
  EXPECT_NE(loader.SetAside(name), 0);
  EXPECT_TRUE(live.InUse());
  EXPECT_EQ(Slurp(path), kHeader);
  EXPECT_FALSE(fs::exists(folder_ / "kestora.journal.3"));
}

}  // namespace
}  // namespace kestora
