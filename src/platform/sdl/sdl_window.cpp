#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/shared/png_writer.h"

namespace kestora {
namespace {

constexpr char kTitle[] = "Kes-Tora";

constexpr std::array<std::uint32_t, 16> ArgbPalette() {
  std::array<std::uint32_t, 16> argb{};
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const Rgb& c = kEgaPalette[i];
    argb[i] = 0xFF000000u | std::uint32_t{c.R} << 16 | std::uint32_t{c.G} << 8 | c.B;
  }
  return argb;
}
constexpr std::array<std::uint32_t, 16> kArgb = ArgbPalette();

FixedText<200> Reason(std::string_view what) {
  return FixedText<200>(what);
}

constexpr int kDecorations = 64;

// A 4:3 window as large as the desktop comfortably holds: 1280 x 960, 960 x 720 or 640 x 480.
void DefaultSize(const SDL_Rect& usable, int& width, int& height) {
  for (const int half_width : {640, 480, 320}) {
    width = 2 * half_width;
    height = width * 3 / 4;
    if (width <= usable.w && height + kDecorations <= usable.h) return;
  }
}

// The remembered size when it still fits the desktop, else the default one.
void StartSize(const Settings& settings, int& width, int& height) {
  SDL_Rect usable{0, 0, 640, 480};
  SDL_GetDisplayUsableBounds(0, &usable);
  width = settings.WindowWidth;
  height = settings.WindowHeight;
  if (width >= kScreenWidth / 4 && height >= kScreenHeight / 4 && width <= usable.w &&
      height <= usable.h)
    return;
  DefaultSize(usable, width, height);
}

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// The one kind of display named in the environment: "x11" or "wayland"; "" when both are named
// (SDL picks); nothing when neither is.
const char* OnlyDisplayKind() {
  const bool x11 = IsSet("DISPLAY"), wayland = IsSet("WAYLAND_DISPLAY");
  if (x11 && wayland) return "";
  if (x11) return "x11";
  if (wayland) return "wayland";
  return nullptr;
}

std::string_view ModeName(DisplayMode mode) {
  switch (mode) {
    case DisplayMode::Aspect4x3:
      return "4:3 picture";
    case DisplayMode::SquarePixels:
      return "square pixels 1:1";
    case DisplayMode::WholeRows:
      return "whole-row scaling";
  }
  return "";
}

}  // namespace

SdlWindow::~SdlWindow() {
  Close();
}

std::optional<FixedText<200>> SdlWindow::Open(const Settings& settings) {
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // SDL quietly falls back to an invisible window when there is no display, and its display
  // probes print their own complaints; so look for a display first and probe only that kind.
  // A driver the user chose (SDL_VIDEODRIVER, for tests) is taken as it is.
  if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
    const char* only = OnlyDisplayKind();
    if (only == nullptr) return Reason("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    if (*only != '\0') SDL_SetHint(SDL_HINT_VIDEODRIVER, only);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Reason(SDL_GetError());
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if (std::getenv("SDL_VIDEODRIVER") == nullptr && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Reason("no display answers");
  }
  int width = 0, height = 0;
  StartSize(settings, width, height);
  windowed_width_ = width;
  windowed_height_ = height;
  mode_ = settings.Mode;
  window_ = SDL_CreateWindow(
      kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
      SDL_WINDOW_RESIZABLE | (settings.Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (renderer_ == nullptr && window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ != nullptr) {
    frame_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  }
  if (frame_texture_ == nullptr) {
    const FixedText<200> reason = Reason(SDL_GetError());
    Close();
    return reason;
  }
  SDL_SetTextureScaleMode(frame_texture_, SDL_ScaleModeNearest);
  SDL_SetWindowMinimumSize(window_, kScreenWidth / 4, kScreenHeight / 4);
  return std::nullopt;
}

void SdlWindow::Close() {
  if (upscaled_ != nullptr) SDL_DestroyTexture(upscaled_);
  if (frame_texture_ != nullptr) SDL_DestroyTexture(frame_texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  const bool was_open = window_ != nullptr;
  if (was_open) SDL_DestroyWindow(window_);
  upscaled_ = frame_texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  upscaled_factor_ = 0;
  if (was_open) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::Present(const Frame& frame) {
  if (!Draw(frame)) return;
  SDL_RenderPresent(renderer_);
  stale_ = false;
}

bool SdlWindow::SavePicture(const Frame& frame, const char* path) {
  const std::optional<SDL_Rect> picture = Draw(frame);
  if (!picture) return false;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture->w) * picture->h);
  const bool saved =
      !pixels.empty() &&
      SDL_RenderReadPixels(renderer_, &*picture, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                           picture->w * static_cast<int>(sizeof(std::uint32_t))) == 0 &&
      WriteArgbPng(pixels.data(), picture->w, picture->h, path);
  SDL_RenderPresent(renderer_);
  stale_ = false;
  return saved;
}

std::optional<SDL_Rect> SdlWindow::Draw(const Frame& frame) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(frame_texture_, nullptr, &pixels, &pitch) != 0) return std::nullopt;
  for (int y = 0; y < kScreenHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
    for (int x = 0; x < kScreenWidth; ++x) row[x] = kArgb[frame.At(x, y) & 15];
  }
  SDL_UnlockTexture(frame_texture_);

  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const PictureArea area = PictureIn(mode_, width, height);
  const SDL_Rect picture{area.X, area.Y, area.Width, area.Height};
  // Crisp at any size: scale up by a whole factor with sharp pixels, then fit with filtering.
  const int factor = UpscaleFactor(area);
  const bool whole = area.Width == factor * kScreenWidth && area.Height == factor * kScreenHeight;
  SDL_Texture* source = frame_texture_;
  if (!whole && EnsureUpscaled(factor)) {
    SDL_SetRenderTarget(renderer_, upscaled_);
    SDL_RenderCopy(renderer_, frame_texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    source = upscaled_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, source, nullptr, &picture);
  return picture;
}

bool SdlWindow::EnsureUpscaled(int factor) {
  if (factor == upscaled_factor_) return upscaled_ != nullptr;
  if (upscaled_ != nullptr) SDL_DestroyTexture(upscaled_);
  upscaled_factor_ = factor;
  upscaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                factor * kScreenWidth, factor * kScreenHeight);
  if (upscaled_ == nullptr) return false;
  SDL_SetTextureScaleMode(upscaled_, SDL_ScaleModeLinear);
  return true;
}

void SdlWindow::NextDisplayMode() {
  switch (mode_) {
    case DisplayMode::Aspect4x3:
      mode_ = DisplayMode::SquarePixels;
      break;
    case DisplayMode::SquarePixels:
      mode_ = DisplayMode::WholeRows;
      break;
    case DisplayMode::WholeRows:
      mode_ = DisplayMode::Aspect4x3;
      break;
  }
  Flash(ModeName(mode_));
  Invalidate();
}

bool SdlWindow::IsFullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::ToggleFullscreen() {
  if (IsFullscreen()) {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowed_width_, windowed_height_);
  } else {
    SDL_GetWindowSize(window_, &windowed_width_, &windowed_height_);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  Invalidate();
}

void SdlWindow::Remember(Settings& settings) const {
  settings.Mode = mode_;
  settings.Fullscreen = IsFullscreen();
  if (settings.Fullscreen) {
    settings.WindowWidth = windowed_width_;
    settings.WindowHeight = windowed_height_;
  } else {
    SDL_GetWindowSize(window_, &settings.WindowWidth, &settings.WindowHeight);
  }
}

void SdlWindow::SetStatus(std::string_view status) {
  status_ = status;
  ShowTitle();
}

void SdlWindow::Flash(std::string_view note, Clock::duration time) {
  note_ = note;
  flash_ends_ = Clock::now() + time;
  ShowTitle();
}

void SdlWindow::Tick(Clock::time_point now) {
  if (!flash_ends_ || now < *flash_ends_) return;
  note_.Clear();
  flash_ends_.reset();
  ShowTitle();
}

// "Kes-Tora", then the lasting status and the passing note, each after a dash.
void SdlWindow::ShowTitle() {
  FixedText<sizeof kTitle + 2 * (3 + kNoteLength)> title(kTitle);
  for (const std::string_view part : {status_.View(), note_.View()}) {
    if (part.empty()) continue;
    title.Append(" - ");
    title.Append(part);
  }
  title.Append('\0');
  SDL_SetWindowTitle(window_, title.View().data());
}

}  // namespace kestora
