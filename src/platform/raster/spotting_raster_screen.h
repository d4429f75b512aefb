#pragma once
// A rasterizing screen that keeps track, from what the game draws and reports, of which screen is
// on view (ScreenSpotter), for the keys a backend's help lists. A backend that shows that list
// derives from it and reads Spotted(); ScreenMayHaveChanged() is called after every call that can
// change it.
#include <string_view>

#include "platform/raster/raster_screen.h"
#include "platform/screen_keys.h"

namespace kestora {

class SpottingRasterScreen : public RasterScreen {
 public:
  void OpenGraphics() override {
    RasterScreen::OpenGraphics();
    Spot([&] { spotter_.Cleared(); });
  }
  void ClearScreen() override {
    RasterScreen::ClearScreen();
    Spot([&] { spotter_.Cleared(); });
  }
  void DrawText(int x, int y, std::string_view s) override {
    RasterScreen::DrawText(x, y, s);
    Spot([&] { spotter_.Drew(s); });
  }
  void DrawTextHere(std::string_view s) override {
    RasterScreen::DrawTextHere(s);
    Spot([&] { spotter_.Drew(s); });
  }
  void ClearTextScreen() override {
    RasterScreen::ClearTextScreen();
    Spot([&] { spotter_.WroteTextPage(); });
  }
  void WriteTextLine(std::string_view s) override {
    RasterScreen::WriteTextLine(s);
    Spot([&] { spotter_.WroteTextPage(); });
  }
  void Report(const GameEvent& event) override {
    RasterScreen::Report(event);
    Spot([&] { spotter_.Reported(event); });
  }

 protected:
  ScreenOnView Spotted() const { return spotter_.Screen(); }
  virtual void ScreenMayHaveChanged() {}

 private:
  template <typename Change>
  void Spot(Change change) {
    change();
    ScreenMayHaveChanged();
  }

  ScreenSpotter spotter_;
};

}  // namespace kestora
