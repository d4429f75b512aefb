#include "platform/sdl/renderer_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kestora {
namespace {

TEST(RendererChoice, NamesTheSoftwareOpenGls) {
  const std::pair<const char*, bool> cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa DRI swrast", true},
      {"Google SwiftShader", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"", false},
  };
  for (const auto& [name, software] : cases) EXPECT_EQ(IsSoftwareGl(name), software) << name;
}

TEST(RendererChoice, TakesTheUsersRequest) {
  EXPECT_EQ(RequestedRenderer("software"), RendererKind::Software);
  EXPECT_EQ(RequestedRenderer("accelerated"), RendererKind::Accelerated);
  EXPECT_EQ(RequestedRenderer(nullptr), std::nullopt);
  EXPECT_EQ(RequestedRenderer(""), std::nullopt);
  EXPECT_EQ(RequestedRenderer("opengl"), std::nullopt);
}

TEST(RendererChoice, FindsAGpuByItsDeviceNode) {
  namespace fs = std::filesystem;
  const fs::path dev = fs::temp_directory_path() / ("kestora-dev-" + std::to_string(getpid()));
  fs::create_directories(dev);
  const auto touch = [&](const char* name) { std::fclose(std::fopen((dev / name).c_str(), "w")); };
  EXPECT_FALSE(HasGpuDevice(dev.c_str()));
  fs::create_directories(dev / "dri" / "by-path");
  EXPECT_FALSE(HasGpuDevice(dev.c_str())) << "an empty dri folder";
  touch("dri/renderD128");
  EXPECT_TRUE(HasGpuDevice(dev.c_str()));
  fs::remove(dev / "dri" / "renderD128");
  touch("dri/card0");
  EXPECT_TRUE(HasGpuDevice(dev.c_str()));
  fs::remove_all(dev / "dri");
  touch("nvidiactl");
  EXPECT_TRUE(HasGpuDevice(dev.c_str()));
  fs::remove_all(dev);
}

}  // namespace
}  // namespace kestora
