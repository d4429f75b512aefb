#include "platform/storage/folder_journal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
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

}  // namespace
}  // namespace kestora
