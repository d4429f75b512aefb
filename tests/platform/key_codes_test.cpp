// The browser page keeps a key table of its own in JavaScript; it must deliver the same codes as
// the one table the C++ backends share.
#include "platform/key_codes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace kestora {
namespace {

struct PageKey {
  int Code;
  bool Extended;
};

// The entries "Name: code" of the object literal `const <object> = { ... };` in page.js.
std::map<std::string, int> PageTable(const std::string& page, const std::string& object) {
  const std::string opening = "const " + object + " = {";
  const std::size_t begin = page.find(opening);
  if (begin == std::string::npos) return {};
  std::istringstream body(
      page.substr(begin + opening.size(), page.find('}', begin) - begin - opening.size()));
  std::map<std::string, int> table;
  std::string name;
  int code = 0;
  while (std::getline(body >> std::ws, name, ':') && body >> code) {
    table[name] = code;
    body.ignore(1, ',');
  }
  return table;
}

// The name a key script gives the key the browser calls `browser_name`.
std::string ScriptName(const std::string& browser_name) {
  static const std::map<std::string, std::string> kRenamed = {
      {"ArrowUp", "Up"},       {"ArrowDown", "Down"}, {"ArrowLeft", "Left"},
      {"ArrowRight", "Right"}, {"PageUp", "PgUp"},    {"PageDown", "PgDn"},
      {"Insert", "Ins"},       {"Delete", "Del"},     {"Escape", "Esc"}};
  const auto renamed = kRenamed.find(browser_name);
  return renamed == kRenamed.end() ? browser_name : renamed->second;
}

TEST(KeyCodes, ThePageDeliversEveryNamedKeyWithTheSharedCode) {
  std::ifstream in(std::string(KESTORA_SOURCE_DIR) + "/web/page.js");
  ASSERT_TRUE(in) << "web/page.js cannot be read";
  std::stringstream page;
  page << in.rdbuf();

  std::map<std::string, PageKey> page_keys;
  for (const auto& [name, code] : PageTable(page.str(), "EXTENDED_KEYS")) {
    page_keys[ScriptName(name)] = {code, true};
  }
  for (const auto& [name, code] : PageTable(page.str(), "CONTROL_KEYS")) {
    page_keys[ScriptName(name)] = {code, false};
  }
  ASSERT_FALSE(page_keys.empty()) << "page.js has no EXTENDED_KEYS or CONTROL_KEYS table";
  page_keys["Space"] = {' ', false};  // the page types it as the printable character it is

  for (const NamedKey& key : kNamedKeys) {
    const auto found = page_keys.find(std::string(key.Name));
    ASSERT_NE(found, page_keys.end()) << "page.js has no key " << key.Name;
    EXPECT_EQ(found->second.Code, key.Code) << key.Name;
    EXPECT_EQ(found->second.Extended, key.Extended) << key.Name;
    page_keys.erase(found);
  }
  for (const auto& [name, key] : page_keys)
    ADD_FAILURE() << "page.js has a key of its own: " << name;
}

}  // namespace
}  // namespace kestora
