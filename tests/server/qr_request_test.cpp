// The /qr.svg request: which links are drawn, and the QR code's shape.
#include "server/qr_request.h"

#include <gtest/gtest.h>

#include "qr/qr_code.h"

namespace kestora::server {
namespace {

const std::string kTable = "0123456789abcdef0123456789ABCDEF";

TEST(QrRequest, DrawsOnlyTableLinks) {
  struct Case {
    std::string Target;
    std::optional<std::string> Link;
  };
  const std::string link = "http://127.0.0.1:8000/#t=" + kTable;
  const Case cases[] = {
      {"/qr.svg?link=http%3A%2F%2F127.0.0.1%3A8000%2F%23t%3D" + kTable, link},
      {"/qr.svg?link=http://127.0.0.1:8000/%23t=" + kTable, link},
      {"/qr.svg?link=https%3A%2F%2Fkestora.example.org%2F%23t%3D" + kTable,
       "https://kestora.example.org/#t=" + kTable},
      {"/qr.svg?link=http%3A%2F%2F%5B%3A%3A1%5D%3A9%2F%23t%3D" + kTable,
       "http://[::1]:9/#t=" + kTable},
      {"/qr.svg?link=http%3A%2F%2F%5B%3A%3A1%5D%2F%23t%3D" + kTable, "http://[::1]/#t=" + kTable},
      {"/qr.svg", std::nullopt},
      {"/qr.svg?", std::nullopt},
      {"/qr.svg?link=", std::nullopt},
      {"/qr.svgx?link=" + link, std::nullopt},
      {"/qr.svg?x=1&link=" + link, std::nullopt},
      {"/qr.svg?link=" + link + "&x=1", std::nullopt},
      {"/qr.svg?link=http%3A%2F%2Fa%2F%23t%3D" + kTable + "%", std::nullopt},  // a cut escape
      {"/qr.svg?link=http%3A%2F%2Fa%2F%23t%3D" + kTable + "%zz", std::nullopt},
      {"/qr.svg?link=http%3A%2F%2Fa%2F%23t%3D" + kTable + "%00", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(QrLinkOf(c.Target), c.Link) << c.Target;
  EXPECT_TRUE(AsksForQr("/qr.svg?anything"));
  EXPECT_FALSE(AsksForQr("/qr.svg.html"));
}

TEST(QrRequest, TableLinksAreOfOneFormOnly) {
  const std::string good[] = {
      "http://localhost:8000/#t=" + kTable,
      "https://kestora.example.org/#t=" + kTable,
      "http://a-b.c:65535/#t=" + kTable,
      "http://[fe80::1:2]:80/#t=" + kTable,
      "http://" + std::string(253, 'a') + ":8000/#t=" + kTable,
  };
  for (const std::string& link : good) EXPECT_TRUE(IsTableLink(link)) << link;
  const std::string bad[] = {
      "ftp://localhost/#t=" + kTable,
      "javascript:alert(1)//#t=" + kTable,
      "http:///#t=" + kTable,                  // no host
      "http://local_host/#t=" + kTable,        // not a host name's character
      "http://user@localhost/#t=" + kTable,    // no user part
      "http://localhost:/#t=" + kTable,        // an empty port
      "http://localhost:123456/#t=" + kTable,  // six digits
      "http://localhost:8a/#t=" + kTable,
      "http://a:b:80/#t=" + kTable,  // colons outside brackets
      "http://[]:80/#t=" + kTable,
      "http://[::1]x/#t=" + kTable,
      "http://localhost/x/#t=" + kTable,  // a path
      "http://localhost/?q#t=" + kTable,
      "http://localhost/#w=" + kTable,            // a watcher's link
      "http://localhost/#t=" + kTable.substr(1),  // 31 digits
      "http://localhost/#t=" + kTable + "0",      // 33 digits
      "http://localhost/#t=" + kTable.substr(1) + "g",
      "http://localhost/#t=" + kTable + "\n",
      "http://" + std::string(kMaxQrLink, 'a') + "/#t=" + kTable,  // too long
      "",
  };
  for (const std::string& link : bad) EXPECT_FALSE(IsTableLink(link)) << link;
}

// Every QR code has its three finder patterns (7 x 7: a dark ring, a light ring, a dark 3 x 3
// core) in three corners, and its timing rows between them; a code transposed or read with the
// wrong bit would break them.
TEST(QrCode, HasFinderPatternsAndTimingRows) {
  const std::optional<QrCode> code = EncodeQr("http://127.0.0.1:8000/#t=" + kTable);
  ASSERT_TRUE(code);
  ASSERT_GE(code->Size, 21);
  ASSERT_EQ((code->Size - 17) % 4, 0);  // version v has 17 + 4v modules a side
  const auto finder_at = [&](int left, int top) {
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 7; ++x) {
        const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
        if (code->DarkAt(left + x, top + y) != (ring != 2)) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(finder_at(0, 0));
  EXPECT_TRUE(finder_at(code->Size - 7, 0));
  EXPECT_TRUE(finder_at(0, code->Size - 7));
  EXPECT_FALSE(finder_at(code->Size - 7, code->Size - 7));
  for (int i = 8; i < code->Size - 8; ++i) {
    EXPECT_EQ(code->DarkAt(i, 6), i % 2 == 0) << i;
    EXPECT_EQ(code->DarkAt(6, i), i % 2 == 0) << i;
  }
  EXPECT_FALSE(EncodeQr(""));
  EXPECT_FALSE(EncodeQr(std::string(8000, 'a')));  // more than the largest code holds
}

}  // namespace
}  // namespace kestora::server
