#pragma once
// The game's window: shows the 640 x 350 frame in one of three display modes, toggles desktop
// fullscreen, and lays notices and the help list over the picture (a lasting status also in its
// title).
#include <SDL.h>

#include <chrono>
#include <optional>
#include <span>
#include <string_view>

#include "platform/raster/frame.h"
#include "platform/sdl/display_geometry.h"
#include "platform/sdl/picture_scaler.h"
#include "platform/sdl/settings.h"
#include "platform/sdl/window_overlay.h"
#include "util/fixed_text.h"

namespace kestora {

class SdlWindow {
 public:
  using Clock = std::chrono::steady_clock;

  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens the window in the display mode, size and fullscreen state of `settings`; on failure
  // returns the reason in one line.
  std::optional<FixedText<200>> Open(const Settings& settings);
  void Close();
  bool IsOpen() const { return window_ != nullptr; }

  void Present(const Frame& frame);
  // Presents `frame` and saves the picture as the window shows it (the display mode's shape, at
  // the window's size, without the overlay) as a new PNG at `path`, never through an existing
  // file or link; false when it cannot be read or written.
  bool SavePicture(const Frame& frame, const char* path);
  // The window shows something stale (exposed, resized): present again even if the frame is
  // unchanged.
  void Invalidate() { stale_ = true; }
  bool Stale() const { return stale_; }

  void NextDisplayMode();
  // The display mode's name, for a notice: "4:3 picture".
  std::string_view ModeName() const;
  void ToggleFullscreen();
  // The display mode, fullscreen state and windowed size, as settings to remember.
  void Remember(Settings& settings) const;
  // Shows `status` over the picture and after the title until it is changed ("" for none).
  void SetStatus(std::string_view status);
  // Shows `note` over the picture for `time`, with `square` under it if given, then fades it;
  // EndFlash fades it now.
  void Flash(std::string_view note, Clock::duration time = std::chrono::seconds(2),
             const OverlaySquare* square = nullptr);
  // The device's role at a table, after the title ("" for none).
  void SetRole(std::string_view role);
  // Puts `text` on the desktop's clipboard; false when it cannot.
  bool CopyToClipboard(const char* text);
  void EndFlash();
  // The help list over the picture, until HideHelp.
  void ShowHelp(std::span<const OverlayText> texts);
  void HideHelp();
  bool HelpShown() const { return overlay_.HelpShown(); }
  // Marks the window stale when the overlay has changed by itself (a fade).
  void Tick(Clock::time_point now);
  // When Tick next has something to do, if ever.
  std::optional<Clock::time_point> NextTick() const { return overlay_.NextChange(Clock::now()); }

 private:
  // Renders `frame` into the back buffer; returns where the picture is, or nothing when the
  // frame cannot be uploaded.
  std::optional<SDL_Rect> Draw(const Frame& frame);
  // The streaming texture of the picture, width x height, filtered or not when fitted.
  bool EnsureTexture(int width, int height, bool filtered);
  // Blends the overlay over the picture drawn, which is at `picture`.
  void DrawOverlay(const Frame& frame, const SDL_Rect& picture);
  bool IsFullscreen() const;
  void ShowTitle();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool software_ = false;  // SDL's software renderer draws the window
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0, texture_height_ = 0;
  PictureScaler scaler_;
  DisplayMode mode_ = DisplayMode::Aspect4x3;
  bool stale_ = true;
  int windowed_width_ = 0, windowed_height_ = 0;
  WindowOverlay overlay_;
  NoticeText status_;
  NoticeText role_;
};

}  // namespace kestora
