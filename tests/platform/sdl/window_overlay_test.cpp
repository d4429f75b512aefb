#include "platform/sdl/window_overlay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace kestora {
namespace {

using namespace std::chrono_literals;
using Clock = WindowOverlay::Clock;

// The overlay drawn by SDL's software renderer on a surface of its own: no window, no display.
class OverlayOnSurface : public testing::Test {
 protected:
  void SetUp() override {
    surface_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
  }
  void TearDown() override { overlay_.Forget(); }

  // Draws the overlay at `at` over a black picture; returns the brightest channel drawn.
  int DrawnAt(Clock::time_point at) {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    overlay_.Draw(renderer_.get(), frame_, {0, 0, kWidth, kHeight}, kWidth, kHeight, at);
    SDL_RenderPresent(renderer_.get());
    int brightest = 0;
    const auto* pixels = static_cast<const std::uint32_t*>(surface_->pixels);
    for (int i = 0; i < kWidth * kHeight; ++i) {
      const std::uint32_t p = pixels[i];
      brightest = std::max({brightest, static_cast<int>(p >> 16 & 255),
                            static_cast<int>(p >> 8 & 255), static_cast<int>(p & 255)});
    }
    return brightest;
  }

  static constexpr int kWidth = 640, kHeight = 480;
  struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  struct RendererFree {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  };
  std::unique_ptr<SDL_Surface, SurfaceFree> surface_;
  std::unique_ptr<SDL_Renderer, RendererFree> renderer_;
  Frame frame_;
  WindowOverlay overlay_;
  const Clock::time_point t0_ = Clock::now();
};

// A passing notice shows at full strength for its time, fades, and is gone; at every moment the
// overlay names when it next changes, so a window asleep on its events wakes for each step and
// never keeps a notice half faded on the screen.
TEST_F(OverlayOnSurface, APassingNoticeFadesToNothingAndSaysWhenToDrawAgain) {
  overlay_.Flash("Volume 7 of 10", 2s, t0_);
  EXPECT_TRUE(overlay_.Changed(t0_));
  EXPECT_EQ(DrawnAt(t0_), 255);
  EXPECT_FALSE(overlay_.Changed(t0_ + 1s));
  EXPECT_EQ(overlay_.NextChange(t0_ + 1s), t0_ + 2s);

  const int half = DrawnAt(t0_ + 2200ms);
  EXPECT_GT(half, 40);
  EXPECT_LT(half, 215);
  const int faint = DrawnAt(t0_ + 2390ms);
  EXPECT_GT(faint, 0);
  EXPECT_LT(faint, half);
  // The fade has ended since that last faint picture: it must be drawn once more, now.
  const Clock::time_point later = t0_ + 2500ms;
  ASSERT_TRUE(overlay_.NextChange(later).has_value());
  EXPECT_LE(*overlay_.NextChange(later), later);
  EXPECT_EQ(DrawnAt(later), 0);
  EXPECT_FALSE(overlay_.Changed(later + 1s));
  EXPECT_FALSE(overlay_.NextChange(later + 1s).has_value());
}

// "Paused" lasts with no timer at all (the paused window sleeps until an event), and fades once
// cleared; a flash shown meanwhile ends early on EndFlash.
TEST_F(OverlayOnSurface, ALastingNoticeNeedsNoTimerUntilItIsCleared) {
  overlay_.SetStatus("Paused", t0_);
  EXPECT_EQ(DrawnAt(t0_), 255);
  EXPECT_FALSE(overlay_.NextChange(t0_ + 1h).has_value());
  EXPECT_EQ(DrawnAt(t0_ + 1h), 255);

  overlay_.Flash("Card resumed", 8s, t0_ + 1h);
  overlay_.EndFlash(t0_ + 1h);
  overlay_.SetStatus("", t0_ + 1h);
  EXPECT_TRUE(overlay_.Changed(t0_ + 1h + 100ms));
  EXPECT_EQ(DrawnAt(t0_ + 1h + 1s), 0);
}

// The help list is drawn until hidden, whatever the time.
TEST_F(OverlayOnSurface, TheHelpListStaysUntilHidden) {
  const OverlayText texts[] = {{0, 0, "Window keys", 14}, {0, 1, "Alt+H", 11}};
  overlay_.ShowHelp(texts);
  EXPECT_TRUE(overlay_.Changed(t0_));
  EXPECT_EQ(DrawnAt(t0_), 255);
  EXPECT_FALSE(overlay_.NextChange(t0_ + 1h).has_value());
  EXPECT_GT(DrawnAt(t0_ + 1h), 0);
  overlay_.HideHelp();
  EXPECT_TRUE(overlay_.Changed(t0_ + 1h));
  EXPECT_EQ(DrawnAt(t0_ + 1h), 0);
}

}  // namespace
}  // namespace kestora
