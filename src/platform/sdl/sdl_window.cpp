#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/raster/png_writer.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/x11_errors.h"

namespace kestora {
namespace {

constexpr char kTitle[] = "Kes-Tora";
// The title shows a status up to its dash: the state, not how to leave it.
constexpr std::string_view kTitleCut = " \xE2\x80\x94";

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

std::string_view NameOf(DisplayMode mode) {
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
  // Before SDL opens the display: SDL keeps the handler it finds and puts it back at the end.
  ToleratePendingWakeups();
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
  // Hidden until it is ready: an OpenGL renderer makes SDL destroy the window and create it
  // anew, and the minimum size sets the size once more; a window shown before either would
  // vanish and come back, and lose a size or a key it was given in between.
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN |
                                 (settings.Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (window_ != nullptr) renderer_ = CreateWindowRenderer(window_);
  if (renderer_ != nullptr) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  if (renderer_ == nullptr || !EnsureTexture(kScreenWidth, kScreenHeight, false)) {
    const FixedText<200> reason = Reason(SDL_GetError());
    Close();
    return reason;
  }
  SDL_SetWindowMinimumSize(window_, kScreenWidth / 4, kScreenHeight / 4);
  ShowTitle();
  SDL_ShowWindow(window_);
  return std::nullopt;
}

void SdlWindow::Close() {
  overlay_.Forget();
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  const bool was_open = window_ != nullptr;
  if (was_open) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  texture_width_ = texture_height_ = 0;
  if (was_open) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::Present(const Frame& frame) {
  const std::optional<SDL_Rect> picture = Draw(frame);
  if (!picture) return;
  DrawOverlay(frame, *picture);
  SDL_RenderPresent(renderer_);
  stale_ = false;
}

bool SdlWindow::SavePicture(const Frame& frame, const char* path) {
  const std::optional<SDL_Rect> picture = Draw(frame);
  if (!picture) return false;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture->w) *
                                    static_cast<std::size_t>(picture->h));
  const bool saved =
      !pixels.empty() &&
      SDL_RenderReadPixels(renderer_, &*picture, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                           picture->w * static_cast<int>(sizeof(std::uint32_t))) == 0 &&
      WriteArgbPng(pixels.data(), picture->w, picture->h, path, PngOpen::kCreateNew);
  DrawOverlay(frame, *picture);
  SDL_RenderPresent(renderer_);
  stale_ = false;
  return saved;
}

// Crisp at any size: the picture of a sharp upscale by a whole factor followed by a filtered fit.
// SDL's software renderer gets it at the picture's size from the scaler and copies it as it is;
// an accelerated renderer gets the sharp upscale alone and does the filtered fit itself (a plain
// copy too, when the picture is exactly that size).
std::optional<SDL_Rect> SdlWindow::Draw(const Frame& frame) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const PictureArea area = PictureIn(mode_, width, height);
  const int factor = UpscaleFactor(area);
  const bool whole = area.Width == factor * kScreenWidth && area.Height == factor * kScreenHeight;
  const int texture_width = software_ ? area.Width : factor * kScreenWidth;
  const int texture_height = software_ ? area.Height : factor * kScreenHeight;
  if (!EnsureTexture(texture_width, texture_height, !software_ && !whole)) return std::nullopt;
  // Only the rows the frame changed are drawn again; the texture keeps the others.
  for (const RowBand band : scaler_.ChangedRows(frame, factor, texture_width, texture_height)) {
    const SDL_Rect rows{0, band.First, texture_width, band.End - band.First};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &rows, &pixels, &pitch) != 0) {
      scaler_.Forget();
      return std::nullopt;
    }
    scaler_.DrawRows(frame, band, static_cast<std::uint8_t*>(pixels), pitch);
    SDL_UnlockTexture(texture_);
  }

  const SDL_Rect picture{area.X, area.Y, area.Width, area.Height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &picture);
  return picture;
}

void SdlWindow::DrawOverlay(const Frame& frame, const SDL_Rect& picture) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  overlay_.Draw(renderer_, frame, picture, width, height, Clock::now());
}

bool SdlWindow::EnsureTexture(int width, int height, bool filtered) {
  if (width != texture_width_ || height != texture_height_) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_width_ = width;
    texture_height_ = height;
    // 0x00RRGGBB, the framebuffer's own format on common displays: copied unconverted.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    scaler_.Forget();  // a new texture holds no picture
    if (texture_ == nullptr) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  }
  if (texture_ == nullptr) return false;
  SDL_SetTextureScaleMode(texture_, filtered ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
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
  Invalidate();
}

std::string_view SdlWindow::ModeName() const {
  return NameOf(mode_);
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
  overlay_.SetStatus(status, Clock::now());
  Invalidate();
  ShowTitle();
}

void SdlWindow::Flash(std::string_view note, Clock::duration time, const OverlaySquare* square) {
  overlay_.Flash(note, time, Clock::now(), square);
  Invalidate();
}

void SdlWindow::SetRole(std::string_view role) {
  role_ = role;
  ShowTitle();
}

bool SdlWindow::CopyToClipboard(const char* text) {
  return SDL_SetClipboardText(text) == 0;
}

void SdlWindow::EndFlash() {
  overlay_.EndFlash(Clock::now());
  Invalidate();
}

void SdlWindow::ShowHelp(std::span<const OverlayText> texts) {
  overlay_.ShowHelp(texts);
  Invalidate();
}

void SdlWindow::HideHelp() {
  overlay_.HideHelp();
  Invalidate();
}

void SdlWindow::Tick(Clock::time_point now) {
  if (overlay_.Changed(now)) Invalidate();
}

// "Kes-Tora", the role at a table ("Seat for bettor 2"), then the lasting status's first words
// ("Paused"), those before its dash.
void SdlWindow::ShowTitle() {
  if (window_ == nullptr) return;
  FixedText<sizeof kTitle + 6 + 2 * NoticeText::capacity() + 1> title(kTitle);
  if (!role_.empty()) {
    title.Append(" - ");
    title.Append(role_.View());
  }
  if (!status_.empty()) {
    title.Append(" - ");
    const std::string_view status = status_;
    title.Append(status.substr(0, status.find(kTitleCut)));
  }
  title.Append('\0');
  SDL_SetWindowTitle(window_, title.View().data());
}

}  // namespace kestora
