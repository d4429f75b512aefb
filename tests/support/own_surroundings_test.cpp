#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace kestora {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The user's own home and speech server stay out of reach: a test that saves settings or
// speaks reaches only folders and an address of its own process.
TEST(OwnSurroundings, HomeXdgFoldersAndSpeechAddressAreTheTestProcesssOwn) {
  const std::string home = Variable("HOME");
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  EXPECT_NE(home, user->pw_dir);
  const std::filesystem::path root = std::filesystem::path(home).parent_path();
  EXPECT_TRUE(std::filesystem::is_empty(home));
  for (const char* name :
       {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
    const std::filesystem::path folder = Variable(name);
    EXPECT_EQ(folder.parent_path(), root) << name;
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << name;
  }
  EXPECT_EQ(Variable("SPEECHD_ADDRESS"), "unix_socket:" + (root / "speechd.sock").string());
  EXPECT_FALSE(std::filesystem::exists(root / "speechd.sock"));
}

}  // namespace
}  // namespace kestora
