#pragma once
// What the window lays over its picture, drawn only on the picture it presents (never into the
// game's frame, a screenshot or a headless shot): a lasting notice (paused, hurrying), a passing
// one that fades after its time, and the help list. The notices scale with the window and sit
// where they hide the least of the picture; the help list sits in the middle.
#include <SDL.h>

#include <array>
#include <chrono>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/notice_words.h"
#include "platform/raster/frame.h"
#include "platform/raster/overlay_text.h"

namespace kestora {

class WindowOverlay {
 public:
  using Clock = std::chrono::steady_clock;

  WindowOverlay() = default;
  ~WindowOverlay() { Forget(); }
  WindowOverlay(const WindowOverlay&) = delete;
  WindowOverlay& operator=(const WindowOverlay&) = delete;

  // Shows `words` until it is changed; "" lets the one shown fade.
  void SetStatus(std::string_view words, Clock::time_point now);
  // Shows `words` for `time`, with `square` under them if given, then lets it fade; EndFlash lets
  // it fade at once.
  void Flash(std::string_view words, Clock::duration time, Clock::time_point now,
             const OverlaySquare* square = nullptr);
  void EndFlash(Clock::time_point now);
  // The help list: `texts` must outlive it (they name constant tables).
  void ShowHelp(std::span<const OverlayText> texts);
  void HideHelp();
  bool HelpShown() const { return !help_.empty(); }

  // Whether the overlay looks different at `now` from what was last drawn.
  bool Changed(Clock::time_point now) const;
  // When the overlay next changes by itself (a notice's time ends, a fade's next step), if ever.
  std::optional<Clock::time_point> NextChange(Clock::time_point now) const;

  // Blends the overlay over `picture`, which the renderer shows in an output of that size.
  void Draw(SDL_Renderer* renderer, const Frame& frame, const SDL_Rect& picture, int output_width,
            int output_height, Clock::time_point now);
  // The renderer is going: its textures with it.
  void Forget();

 private:
  struct Layer {
    NoticeText Words;
    std::optional<Clock::time_point> FadeFrom;  // none: shown until changed
    SDL_Texture* Texture = nullptr;
    NoticeText TextureWords;
    std::vector<std::uint8_t> Square;  // the modules of a square under the words, if any
    int SquareSide = 0;
    int SquareVersion = 0, TextureSquareVersion = 0;
    int TextureScale = 0, Width = 0, Height = 0;
    int DrawnAlpha = 0;
  };

  static int AlphaAt(const Layer& layer, Clock::time_point now);
  void Set(Layer& layer, std::string_view words, std::optional<Clock::time_point> fade_from);
  bool Prepare(SDL_Renderer* renderer, Layer& layer, int scale);
  SDL_Texture* Upload(SDL_Renderer* renderer, SDL_Texture* old);

  std::array<Layer, 2> layers_{};  // the lasting notice above the passing one
  bool replace_ = true;            // the notices' place is to be found again
  Box place_{};
  SDL_Rect placed_picture_{};

  std::vector<OverlayText> help_;
  SDL_Texture* help_texture_ = nullptr;
  int help_scale_ = 0;  // the scale the picture's size asked for when the help was drawn
  int help_width_ = 0, help_height_ = 0;
  bool help_drawn_ = false;    // the last Draw showed the help
  bool help_changed_ = false;  // its texts changed since

  OverlayPicture scratch_;
};

}  // namespace kestora
