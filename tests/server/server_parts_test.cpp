// The server's smaller parts: the site's paths, the rate limit, the table files on disk, the
// tokens' hashes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/storage/journal_format.h"
#include "server/disk_keeper.h"
#include "server/rate_limit.h"
#include "server/site.h"
#include "support/scratch_folder.h"

namespace kestora::server {
namespace {

// The target's query or fragment is cut off, so /a/b.js#x becomes site/a/b.js, and / stands for
// index.html. An empty result is a refusal: the refused cases cover dot segments, a hidden name,
// doubled and back slashes, escaped dots, no leading slash and a trailing one.
TEST(SiteFile, MapsPagePathsAndRefusesAnyWayOutOfTheFolder) {
  struct Case {
    const char* Target;
    std::optional<std::string> File;
  };
  const Case cases[] = {
      {"/", "site/index.html"},
      {"/?t=abc", "site/index.html"},
      {"/kestora.wasm", "site/kestora.wasm"},
      {"/a/b.js#x", "site/a/b.js"},
      {"/../etc/passwd", std::nullopt},
      {"/a/../../x", std::nullopt},
      {"/.hidden", std::nullopt},
      {"//etc/passwd", std::nullopt},
      {"/a%2e%2e/x", std::nullopt},
      {"/a\\b", std::nullopt},
      {"relative", std::nullopt},
      {"/dir/", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SiteFile("site", c.Target), c.File) << c.Target;
  EXPECT_EQ(ContentTypeOf("x/kestora.wasm"), "application/wasm");
}

// At 10 a second one take comes back every 100 ms. Three takes at 0 use up the burst; at 50 half a
// take is back, too little; at 150 there is one and a half, so one passes and the half left
// refuses the next.
TEST(RateLimit, AllowsABurstThenTheAverageRate) {
  RateLimit limit(10, 3);  // 10 a second, 3 at once
  EXPECT_TRUE(limit.Take(0));
  EXPECT_TRUE(limit.Take(0));
  EXPECT_TRUE(limit.Take(0));
  EXPECT_FALSE(limit.Take(0));
  EXPECT_FALSE(limit.Take(50));
  EXPECT_TRUE(limit.Take(150));
  EXPECT_FALSE(limit.Take(150));
}

// Built from iterators because a record is raw bytes and may hold zeros, which a C string would
// end at.
std::string KeyRecord(std::uint8_t code) {
  const JournalRecord r = EncodeRecord(kKeyRecord, code, 0, 0, 0);
  return std::string(r.begin(), r.end());
}

TEST(DiskKeeper, KeepsEveryChangeAndDropsOnlyAnEntryCutShort) {
  ScratchFolder scratch("kestora-disk-keeper");
  const std::string folder = (scratch.Path() / "tables").string();
  std::vector<std::string> complaints;
  DiskKeeper keeper(folder, [&](const std::string& line) { complaints.push_back(line); });
  TableRecordSet table;
  table.Id.fill(0xAB);
  table.HostTokenHash.fill(3);
  table.Header = "HEADER";
  keeper.Created(table);
  TokenHash seat_token;
  seat_token.fill(9);
  keeper.SeatTaken(table.Id, 2, seat_token);
  keeper.Appended(table.Id, KeyRecord('a'));
  const std::string path = folder + "/" + wire::ToHex(table.Id) + ".table";
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  {
    std::ofstream torn(path, std::ios::app | std::ios::binary);
    torn << "A\x06\0\0";  // a kill in the middle of the next entry
  }
  // This load has to get rid of the torn entry as well as skip it: the entries written next go to
  // the same file, and behind stray bytes the second load could not read them.
  std::vector<TableRecordSet> loaded = keeper.LoadAll();
  ASSERT_EQ(loaded.size(), 1u);
  keeper.Appended(table.Id, KeyRecord('b'));
  keeper.Finished(table.Id);
  loaded = keeper.LoadAll();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].Header, "HEADER");
  EXPECT_EQ(loaded[0].HostTokenHash, table.HostTokenHash);
  // Seats count from 1 and the array from 0, so seat 2 is entry 1 and entry 0 stays empty.
  EXPECT_EQ(loaded[0].SeatTokenHashes[1], seat_token);
  EXPECT_FALSE(loaded[0].SeatTokenHashes[0].has_value());
  EXPECT_EQ(loaded[0].Records, KeyRecord('a') + KeyRecord('b'));
  EXPECT_TRUE(loaded[0].Finished);
  EXPECT_TRUE(complaints.empty());

  // 32 hex digits make a well-formed table name, so the contents are what gets this file refused.
  // The temporary stream closes at the end of the statement, before LoadAll reads the folder.
  std::ofstream(folder + "/" + std::string(32, 'c') + ".table") << "garbage that is no table";
  EXPECT_EQ(keeper.LoadAll().size(), 1u);
  EXPECT_EQ(complaints.size(), 1u);
}

TEST(DiskKeeper, NeverReadsATokenInTheClearAsItsHash) {
  // Entries holding a token itself (16 bytes) where a hash belongs: the table is not served.
  const std::string token(16, '\x5A');
  const std::string header(40, 'h');
  TableRecordSet table;
  table.Header = "HEADER";
  const std::string created = TableEntry('C', CreatedEntryBytes(table));
  // The N case carries 16 + 40 = 56 bytes, long enough to be misread as a 32-byte hash and 24
  // bytes of header, so a check for too few bytes would not refuse it.
  const std::string cases[] = {
      TableEntry('N', token + header),
      TableEntry('C', token),
      created + TableEntry('S', std::string(1, '\x01') + token),
      created + TableEntry('T', std::string(1, '\x01') + token),
  };
  for (const std::string& bytes : cases) {
    EXPECT_FALSE(ReadTableFile(wire::TableId{}, bytes).has_value()) << bytes.size();
  }
  // The created entry reads well alone, so the S and T cases fail for the entry added after it.
  ASSERT_TRUE(ReadTableFile(wire::TableId{}, created).has_value());
}

TEST(TokenHash, IsSha256AndMatchesOnlyItsOwnToken) {
  wire::Token token{};
  for (std::size_t i = 0; i < token.size(); ++i) token[i] = static_cast<std::uint8_t>(i);
  const TokenHash hash = HashToken(token);
  std::string hex;
  for (std::size_t half = 0; half < 2; ++half) {
    wire::Token part{};
    std::copy_n(hash.begin() + static_cast<std::ptrdiff_t>(16 * half), 16, part.begin());
    hex += wire::ToHex(part);
  }
  EXPECT_EQ(hex, "be45cb2605bf36bebde684841a28f0fd43c69850a3dce5fedba69928ee3a8991");  // 00..0f
  EXPECT_TRUE(TokenMatches(hash, token));
  // One bit is flipped in the first byte, then in the last, so both ends of the token must count.
  for (std::size_t at : {std::size_t{0}, std::size_t{15}}) {
    wire::Token other = token;
    other[at] ^= 1;
    EXPECT_FALSE(TokenMatches(hash, other)) << at;
  }
}

}  // namespace
}  // namespace kestora::server
