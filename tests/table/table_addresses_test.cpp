// The addresses a device is given: a server's URL, a table's link, a Redis URL.
#include <gtest/gtest.h>

#include "server/redis_keeper.h"
#include "table/table_link.h"

namespace kestora {
namespace {

TEST(TableLink, ReadsTheLinksItWritesAndNothingElse) {
  TableAddress address{"127.0.0.1", "8000", {}};
  address.Table.fill(0xA5);
  const std::string link = TableLinkOf(address);
  std::string hex;
  for (int i = 0; i < 16; ++i) hex += "a5";
  EXPECT_EQ(link, "http://127.0.0.1:8000/#t=" + hex);
  const std::optional<TableAddress> back = ParseTableLink(link);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->Host, "127.0.0.1");
  EXPECT_EQ(back->Port, "8000");
  EXPECT_EQ(back->Table, address.Table);
  const std::string watch = TableLinkOf(address, true);
  EXPECT_EQ(watch, "http://127.0.0.1:8000/#w=" + hex);
  EXPECT_EQ(ParseTableLink(watch)->Table, address.Table);
  address.Host = "::1";
  EXPECT_EQ(ParseTableLink(TableLinkOf(address))->Host, "::1");

  const char* bad[] = {
      "http://127.0.0.1:8000/",                                      // no table
      "http://127.0.0.1:8000/#t=a5a5",                               // a short id
      "https://127.0.0.1:8000/#t=a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5",  // not this scheme
      "http://127.0.0.1/#t=a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5",        // no port
      "http://127.0.0.1:80x/#t=a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5",    // not a port
      "http://127.0.0.1:80/#t=g5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5",     // not hex
      "http://127.0.0.1:80/#x=a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5",     // neither mark
  };
  for (const char* link_text : bad) EXPECT_FALSE(ParseTableLink(link_text)) << link_text;
  EXPECT_EQ(ParseServerUrl("http://localhost:9/")->Port, "9");
}

TEST(RedisUrl, TakesHostAndPort) {
  EXPECT_EQ(server::ParseRedisUrl("redis://127.0.0.1:6380")->Port, 6380);
  EXPECT_EQ(server::ParseRedisUrl("redis://cache/0")->Port, 6379);
  EXPECT_EQ(server::ParseRedisUrl("redis://cache/0")->Host, "cache");
  EXPECT_FALSE(server::ParseRedisUrl("http://cache:6379"));
  EXPECT_FALSE(server::ParseRedisUrl("redis://:6379"));
  EXPECT_FALSE(server::ParseRedisUrl("redis://cache:99999"));
}

}  // namespace
}  // namespace kestora
