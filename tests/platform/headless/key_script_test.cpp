/*
 * Pins down the small language in which key scripts are written, by parsing short texts and
 * comparing the key codes or the exact error message. Tokens are separated by white space and may
 * end in a repeat count. A parse gives either keys with an empty error or an error with no keys,
 * and the tables check both sides of that rule. A last test covers the limit on the length of a
 * whole script.
 */
#include "platform/headless/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestora {
namespace {

struct Valid {
  std::string_view script;
  std::vector<KeyCode> keys;
};

TEST(KeyScript, TokensGiveTheirKeyCodes) {
  // Keys such as Up or F1 give two codes, 0 and then a second one, and a count repeats the whole
  // token: F2*2 is 0, 60, 0, 60. A count of 0 drops the token. A # starts a comment only at the
  // start of a token.
  const Valid cases[] = {
      {"", {}},
      {"Enter Esc Tab Backspace Space", {13, 27, 9, 8, 32}},
      {"Up Down Left Right", {0, 72, 0, 80, 0, 75, 0, 77}},
      {"Home End PgUp PgDn Ins Del", {0, 71, 0, 79, 0, 73, 0, 81, 0, 82, 0, 83}},
      {"F1 F6 F9 F10 F11 F12", {0, 59, 0, 64, 0, 67, 0, 68, 0, 133, 0, 134}},
      {"'Ab1", {'A', 'b', '1'}},
      {"'s 'y", {'s', 'y'}},
      {"'a#1 '~", {'a', '#', '1', '~'}},  // '#' inside a token is typed
      {"code:0 code:13 code:255", {0, 13, 255}},
      {"Enter*3", {13, 13, 13}},
      {"F2*2", {0, 60, 0, 60}},
      {"'ab*2", {'a', 'b', 'a', 'b'}},
      {"'a*b", {'a', '*', 'b'}},  // not a count: typed as it stands
      {"'**2", {'*', '*'}},
      {"Enter*0 Tab", {9}},
      {"code:7*1", {7}},
      {"Enter # a comment Tab\n  Esc", {13, 27}},
      {"#only a comment", {}},
      {"Tab\r\nEnter\r\n", {9, 13}},
      {"\t Enter \v\f", {13}},
  };
  for (const Valid& c : cases) {
    const KeyScript script = ParseKeyScript(c.script);
    EXPECT_TRUE(script.Ok()) << c.script << ": " << script.Error;
    EXPECT_EQ(script.Keys, c.keys) << c.script;
  }
}

struct Invalid {
  std::string_view script;
  std::string_view error;
};

TEST(KeyScript, ErrorsNameTheLineAndTheToken) {
  const Invalid cases[] = {
      {"Enter enter", "line 1: unknown key \"enter\""},
      {"Enter\n\n  F13", "line 3: unknown key \"F13\""},
      {"# Tab\nEnter\nEnter# not a comment", "line 3: unknown key \"Enter#\""},
      {"'", "line 1: empty text after '"},
      {"'*3", "line 1: empty text after '"},
      {"'caf\xc3\xa9", "line 1: only printable ASCII can be typed in \"'caf??\"; use code:N"},
      {"code:256", "line 1: key code in \"code:256\" is not a number from 0 to 255"},
      {"code:-1", "line 1: key code in \"code:-1\" is not a number from 0 to 255"},
      {"code:", "line 1: key code in \"code:\" is not a number from 0 to 255"},
      {"code:99999999999999999999999",
       "line 1: key code in \"code:99999999999999999999999\" is "
       "not a number from 0 to 255"},
      {"Enter*1000001", "line 1: repeat count in \"Enter*1000001\" is over 1000000"},
      {"X*999999999999", "line 1: repeat count in \"X*999999999999\" is over 1000000"},
      {"Tab*", "line 1: unknown key \"Tab*\""},
      {"*5", "line 1: unknown key \"*5\""},
      {"Tab*2*3", "line 1: unknown key \"Tab*2\""},
      {std::string_view("En\0ter", 6), "line 1: unknown key \"En?ter\""},
      {"'abcdefghijklmnopqrstuvwxyz0123456789\x01",
       "line 1: only printable ASCII can be typed in \"'abcdefghijklmnopqrstuvwxyz01234...\"; use "
       "code:N"},
  };
  for (const Invalid& c : cases) {
    const KeyScript script = ParseKeyScript(c.script);
    EXPECT_EQ(script.Error, c.error) << c.script;
    // Keys parsed before the error must be dropped as well: in "Enter enter" the first token is
    // valid, but its 13 may not remain.
    EXPECT_TRUE(script.Keys.empty()) << c.script;
  }
}

TEST(KeyScript, TheWholeScriptIsBoundedNotOnlyEachRepeat) {
  std::string script;
  // Each line adds two million keys, so eight lines reach exactly 16 million, which is still
  // allowed, and the ninth goes over. No single count exceeds its own limit of 1000000.
  for (int i = 0; i < 9; ++i) script += "'ab*1000000\n";  // 18 million keys
  const KeyScript parsed = ParseKeyScript(script);
  EXPECT_EQ(parsed.Error, "line 9: script is longer than 16000000 keys");

  // Sixteen letters a million times over land exactly on the limit, which must be accepted.
  const KeyScript at_limit = ParseKeyScript("'abcdefghijklmnop*1000000");
  EXPECT_TRUE(at_limit.Ok()) << at_limit.Error;
  EXPECT_EQ(at_limit.Keys.size(), kMaxScriptKeys);
}

}  // namespace
}  // namespace kestora
