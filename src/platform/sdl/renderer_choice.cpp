#include "platform/sdl/renderer_choice.h"

#include <dirent.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>

namespace kestora {
namespace {

using GetString = const unsigned char* (*)(unsigned int);
constexpr unsigned int kGlRenderer = 0x1F01;

// The GL_RENDERER string of the OpenGL context current on this thread; empty when there is none.
std::string_view CurrentGlRenderer() {
  if (SDL_GL_GetCurrentContext() == nullptr) return {};
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return {};
  const unsigned char* name = get_string(kGlRenderer);
  return name != nullptr ? std::string_view(reinterpret_cast<const char*>(name)) : "";
}

// The accelerated renderer, or null when SDL has none or it draws with a software OpenGL.
SDL_Renderer* CreateAccelerated(SDL_Window* window, bool even_software_gl) {
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (renderer == nullptr || even_software_gl) return renderer;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  const bool software =
      (info.flags & SDL_RENDERER_SOFTWARE) != 0 ||
      (std::string_view(info.name).starts_with("opengl") && IsSoftwareGl(CurrentGlRenderer()));
  if (!software) return renderer;
  SDL_DestroyRenderer(renderer);
  return nullptr;
}

SDL_Renderer* CreateSoftware(SDL_Window* window) {
  // The window's own framebuffer (shared memory on X11), not a texture of an OpenGL context.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

}  // namespace

std::optional<RendererKind> RequestedRenderer(const char* value) {
  if (value == nullptr) return std::nullopt;
  const std::string_view name(value);
  if (name == "software") return RendererKind::Software;
  if (name == "accelerated") return RendererKind::Accelerated;
  return std::nullopt;
}

bool IsSoftwareGl(std::string_view gl_renderer) {
  constexpr std::array<std::string_view, 5> kSoftware = {"llvmpipe", "softpipe", "swrast",
                                                         "Software Rasterizer", "SwiftShader"};
  for (const std::string_view name : kSoftware) {
    if (gl_renderer.find(name) != std::string_view::npos) return true;
  }
  return false;
}

bool HasGpuDevice(const char* dev_folder) {
  const std::string dev(dev_folder);
  if (access((dev + "/nvidiactl").c_str(), F_OK) == 0) return true;
  DIR* dri = opendir((dev + "/dri").c_str());
  if (dri == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(dri)) {
    const std::string_view name(entry->d_name);
    if (name.starts_with("card") || name.starts_with("renderD")) found = true;
  }
  closedir(dri);
  return found;
}

SDL_Renderer* CreateWindowRenderer(SDL_Window* window) {
  const auto requested = RequestedRenderer(std::getenv("KESTORA_RENDERER"));
  const bool try_accelerated =
      requested ? *requested == RendererKind::Accelerated : HasGpuDevice("/dev");
  if (try_accelerated) {
    if (SDL_Renderer* renderer = CreateAccelerated(window, requested.has_value())) return renderer;
  }
  return CreateSoftware(window);
}

}  // namespace kestora
