// Every test process (ctest runs each test case in one of its own) lives in surroundings of its
// own: a fresh scratch folder is its HOME and XDG folders, and speech-dispatcher is looked for at
// an address where no server listens and none may be started. So nothing of the user's
// environment (settings, a running or a hung speech server) reaches a test, and tests running
// side by side share nothing. The programs a test starts inherit the same surroundings.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "support/scratch_folder.h"

namespace kestora {
namespace {

class OwnSurroundings : public testing::Environment {
 public:
  void SetUp() override {
    folder_.emplace("kestora-surroundings");
    const std::string root = folder_->Path().string();
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
      const std::string folder = root + "/" + name;
      ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << folder;
      setenv(name, folder.c_str(), 1);
    }
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + root + "/speechd.sock").c_str(), 1);
    setenv("SPEECHD_CMD", (root + "/no-server").c_str(), 1);
  }
  void TearDown() override { folder_.reset(); }

 private:
  std::optional<ScratchFolder> folder_;
};

[[maybe_unused]] const testing::Environment* const kOwnSurroundings =
    testing::AddGlobalTestEnvironment(new OwnSurroundings);

}  // namespace
}  // namespace kestora
