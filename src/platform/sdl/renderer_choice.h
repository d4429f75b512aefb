#pragma once
// Which of SDL's renderers draws the window. A GPU's renderer is the fastest; but where the only
// OpenGL is a software one (no GPU driver, a virtual display), creating it takes most of the
// start-up, loads a large library with a thread per core, and draws a frame at several times the
// CPU of SDL's own software renderer on the window's framebuffer. Both show the same pixels.
#include <SDL.h>

#include <optional>
#include <string_view>

namespace kestora {

enum class RendererKind { Software, Accelerated };

// The kind the user names in KESTORA_RENDERER ("software" or "accelerated"); nothing when unset
// or unknown, and the machine decides.
std::optional<RendererKind> RequestedRenderer(const char* value);

// True when an OpenGL GL_RENDERER string names a software implementation.
bool IsSoftwareGl(std::string_view gl_renderer);

// True when `dev_folder` (normally "/dev") holds a GPU device node: a DRM node under dri/ or the
// NVIDIA control node. Without one, every OpenGL on the machine is a software one.
bool HasGpuDevice(const char* dev_folder);

// The window's renderer: the accelerated one when the machine has a GPU whose renderer is not a
// software OpenGL, or when the user asks for it; otherwise SDL's software renderer on the plain
// window framebuffer. Null when neither can be created (SDL_GetError says why).
SDL_Renderer* CreateWindowRenderer(SDL_Window* window);

}  // namespace kestora
