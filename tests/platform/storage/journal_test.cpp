/*
 * Plays whole cards against a journal held in memory, makes appends or file replacements fail, and
 * checks what is left in the journal and in the data files. A JournaledCard puts a CardJournal
 * between the card and its screen and files; after a failed save, a second CardJournal built over
 * the same store acts as the next start. The last test plays no card: it joins encoded header, key
 * records and commit, cuts or alters the bytes, and checks what ReadJournal makes of them.
 */
#include "platform/storage/journal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "app/card.h"
#include "app/card_journal.h"
#include "platform/storage/journal_format.h"
#include "support/test_run.h"

namespace kestora {
namespace {

// A journal kept in memory, whose appends can be made to fail.
class MemoryJournal : public JournalStore {
 public:
  int Load(std::string& bytes) override {
    // `bytes` is left as it was when there is no journal.
    if (!Exists) return ENOENT;
    bytes = Bytes;
    return 0;
  }
  int SetAside(std::string& name) override {
    // Copied before Remove, which clears Bytes; the other way round an empty string would be kept.
    SetAsideBytes.push_back(Bytes);
    Remove();
    name = "kestora.journal.1";
    return 0;
  }
  int Truncate(std::size_t length) override {
    Bytes.resize(length);
    return 0;
  }
  int Append(std::span<const std::string_view> pieces) override {
    // Zero is tested before the count goes down, so a limit of 5 lets five appends through and
    // fails the sixth and later ones, adding none of their pieces. A negative count is never
    // lowered and so never runs out.
    if (AppendsLeft == 0) return ENOSPC;
    if (AppendsLeft > 0) --AppendsLeft;
    for (const std::string_view piece : pieces) Bytes += piece;
    Exists = true;
    return 0;
  }
  void Remove() override {
    Exists = false;
    Bytes.clear();
  }

  // Kept apart from Bytes, so that a journal cut to no bytes still differs from none at all.
  bool Exists = false;
  std::string Bytes;
  int AppendsLeft = -1;  // unlimited
  std::vector<std::string> SetAsideBytes;
};

// One bettor, no bets, one game; any key but "y" then ends the card.
constexpr std::string_view kCard = "'s Enter Enter 'Ann Enter Esc 'n Enter*3000";

// Fifty lines, from "1 2 3 40" to "50 2 3 40", each ended by CR LF.
const std::string kPlayers = [] {
  std::string players;
  for (int i = 1; i <= 50; ++i) players += std::to_string(i) + " 2 3 40\r\n";
  return players;
}();
const std::string kChampions = "Old Champion" + std::string(23, ' ') + "12345\r\n";

// A card played to its end through the journal in `store`, over data files as given.
struct JournaledCard {
  // `journal` is optional so that its construction can wait until the data files are filled in; a
  // plain member would be built before this body runs.
  explicit JournaledCard(MemoryJournal& store, std::string_view keys = kCard) : r(Keys(keys)) {
    r.random.PassThrough = true;
    r.files.Files["players.kst"] = kPlayers;
    r.files.Files["hiscore.kst"] = kChampions;
    journal.emplace(r.screen, r.files, store, GoingLive{});
  }
  // Screen and file access go through the journal's own Io() and Files(); the random source is
  // handed over directly.
  int Play() {
    Run run{journal->Io(), journal->Files(), r.random};
    return RunCardToExit(run);
  }
  // Declared before `journal`, which is built over its screen and files, so that it is destroyed
  // after it.
  TestRun r;
  std::optional<CardJournal> journal;
};

// The files of the card played with nothing in its way.
std::map<std::string, std::string, std::less<>> UncutFiles() {
  MemoryJournal store;
  JournaledCard card(store);
  EXPECT_EQ(card.Play(), 0);
  // With the files saved there is nothing left to resume or complete, so the journal has to be
  // gone.
  EXPECT_FALSE(store.Exists);
  return card.r.files.Files;
}

TEST(Journal, OneThatStopsBeingWritableIsRemovedAndTheCardGoesOnWithoutIt) {
  MemoryJournal store;
  store.AppendsLeft = 5;
  JournaledCard card(store);
  EXPECT_EQ(card.Play(), 0);
  EXPECT_FALSE(store.Exists) << "a journal missing records would resume another card";
  EXPECT_THAT(card.r.Only({"Warn"}),
              testing::ElementsAre(testing::HasSubstr(
                  "kestora.journal cannot be written (No space left on device); resuming is off "
                  "for this card")));
  // Losing the journal must not alter the outcome: the files match those of an undisturbed card.
  EXPECT_EQ(card.r.files.Files, UncutFiles());
}

TEST(Journal, ASaveThatFailsKeepsTheCardAndTheNextStartSavesIt) {
  MemoryJournal store;
  JournaledCard card(store);
  // Only the data files are refused. The store still takes appends, so the commit reaches the
  // journal.
  card.r.files.FailReplace = ENOSPC;
  EXPECT_EQ(card.Play(), 0);
  EXPECT_THAT(card.r.Only({"Warn"}),
              testing::ElementsAre(testing::HasSubstr(
                  "Could not save players.kst: No space left on device; the card is kept and "
                  "saved at the next start")));
  EXPECT_EQ(card.r.files.Files["players.kst"], kPlayers);
  EXPECT_EQ(card.r.files.Files["hiscore.kst"], kChampions);
  ASSERT_TRUE(store.Exists);
  EXPECT_EQ(ReadJournal(store.Bytes).Verdict, JournalVerdict::kCommitted);

  // The next start, with room again, saves the card before its own begins.
  MemoryJournal& same_store = store;
  TestRun next;
  // The files as the failed save left them, still the old ones, so the new content can come only
  // from the journal.
  next.files.Files = card.r.files.Files;
  next.files.FailReplace = 0;
  // No card is played on this run: constructing the CardJournal is what completes the save.
  const CardJournal started(next.screen, next.files, same_store, {});
  EXPECT_EQ(started.Problem(), "");
  EXPECT_EQ(next.files.Files, UncutFiles());
  EXPECT_FALSE(store.Exists);
}

TEST(Journal, ACommitThatCannotBeCompletedNowStaysForTheNextStart) {
  MemoryJournal store;
  JournaledCard card(store);
  card.r.files.FailReplace = EIO;
  ASSERT_EQ(card.Play(), 0);
  const std::string committed = store.Bytes;

  TestRun next;
  next.files.Files = card.r.files.Files;
  // A different error from the first one, so the message below must come from the attempt made by
  // this start.
  next.files.FailReplace = ENOSPC;
  const CardJournal started(next.screen, next.files, store, {});
  EXPECT_THAT(started.Problem(),
              testing::HasSubstr("Could not save players.kst for the card that ended before: No "
                                 "space left on device; kestora.journal keeps that card"));
  EXPECT_EQ(store.Bytes, committed);
}

// Every way a journal's bytes can end, read back.
TEST(JournalFormat, ReadsBackWhatWasWrittenAndDropsOnlyACutOffEnd) {
  // One file that was there and one that was missing, so the header is read back with both kinds.
  const JournalHeader header{FileAtStart{0, 0, "1 2 3 4\r\n"}, FileAtStart{ENOENT, 0, ""}};
  const std::string head = EncodeJournalHeader(header);
  const auto record = [](std::uint8_t tag, std::uint8_t a) {
    const JournalRecord r = EncodeRecord(tag, a, 0, 0, 0);
    return std::string(r.begin(), r.end());
  };
  const std::string keys = record(kKeyRecord, 13) + record(kKeyRecord, 'n');
  const FileContent saved[] = {{"players.kst", "9 9 9 9\r\n"}, {"hiscore.kst", ""}};
  const CommitEncoder encoder(saved);
  std::string commit;
  // Joined into one string because the cases below cut and alter the commit at single bytes.
  for (const std::string_view piece : encoder.Pieces()) commit += piece;

  struct Case {
    const char* What;
    std::string Bytes;
    JournalVerdict Verdict;
    std::size_t Records;  // whole key records kept
  };
  // A flaw in the last thing written counts as a cut-off end: a commit one byte short, or with its
  // byte 20 changed, is dropped and both keys stay. A flaw with more records behind it cannot come
  // from a cut, so the journal is damaged, as it is when anything follows a whole commit.
  const Case cases[] = {
      {"a header alone", head, JournalVerdict::kResumable, 0},
      {"two keys", head + keys, JournalVerdict::kResumable, 2},
      {"a key cut short", head + keys.substr(0, 9), JournalVerdict::kResumable, 1},
      {"a commit", head + keys + commit, JournalVerdict::kCommitted, 2},
      {"a commit cut short", head + keys + commit.substr(0, commit.size() - 1),
       JournalVerdict::kResumable, 2},
      {"a commit torn inside", head + keys + commit.substr(0, 20) + 'x' + commit.substr(21),
       JournalVerdict::kResumable, 2},
      {"a record after a commit", head + keys + commit + keys.substr(0, 6),
       JournalVerdict::kDamaged, 0},
      {"a bad record before the last", head + 'X' + keys.substr(1) + keys, JournalVerdict::kDamaged,
       0},
      {"a header changed", head.substr(0, 20) + '7' + head.substr(21) + keys,
       JournalVerdict::kDamaged, 0},
      {"another version", head.substr(0, 8) + '\x01' + head.substr(9),
       JournalVerdict::kOtherVersion, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const ReadJournalResult read = ReadJournal(c.Bytes);
    EXPECT_EQ(read.Verdict, c.Verdict);
    if (c.Verdict == JournalVerdict::kDamaged || c.Verdict == JournalVerdict::kOtherVersion) {
      continue;
    }
    EXPECT_EQ(read.Header, header);
    EXPECT_EQ(read.Records, keys.substr(0, c.Records * kJournalRecordSize));
    // WholeLength stops after the last whole key record and leaves out the commit even when that
    // is whole: header plus two records in the committed case.
    EXPECT_EQ(read.WholeLength, head.size() + c.Records * kJournalRecordSize);
    if (c.Verdict != JournalVerdict::kCommitted) continue;
    ASSERT_EQ(read.CommitFiles, 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(read.Commit[i].Name, saved[i].Name);
      EXPECT_EQ(read.Commit[i].Content, saved[i].Content);
    }
  }
}

}  // namespace
}  // namespace kestora
