#include "platform/sdl/window_overlay.h"

#include <algorithm>

#include "platform/raster/text_font.h"

namespace kestora {
namespace {

constexpr auto kFade = std::chrono::milliseconds(400);
constexpr auto kFadeStep = std::chrono::milliseconds(40);
// Space kept free around a box that must shrink to fit the output.
constexpr int kRoom = 16;

// The size at which a box of width x height is drawn in an output of output_width pixels: as
// it is, or shrunk to fit when even the smallest scale is too wide.
SDL_Rect Fit(int x, int y, int width, int height, int output_width, int output_height) {
  const double shrink = std::min({1.0, static_cast<double>(output_width - kRoom) / width,
                                  static_cast<double>(output_height - kRoom) / height});
  if (shrink >= 1.0 || shrink <= 0.0) return {x, y, width, height};
  const int w = static_cast<int>(width * shrink), h = static_cast<int>(height * shrink);
  return {(output_width - w) / 2, (output_height - h) / 2, w, h};
}

// The largest scale, at most `scale`, at which a box `unit` pixels long at scale 1 still fits
// in `room` pixels.
int ScaleToFit(int scale, int unit, int room) {
  while (scale > 1 && unit * scale > room) --scale;
  return scale;
}

}  // namespace

void WindowOverlay::Set(Layer& layer, std::string_view words,
                        std::optional<Clock::time_point> fade_from) {
  if (!words.empty()) {
    if (layer.Words.View() != words || layer.DrawnAlpha == 0) replace_ = true;
    layer.Words = words;
  }
  layer.FadeFrom = fade_from;
}

void WindowOverlay::SetStatus(std::string_view words, Clock::time_point now) {
  Layer& status = layers_[0];
  if (words.empty()) {
    if (!status.FadeFrom) status.FadeFrom = now;
    return;
  }
  Set(status, words, std::nullopt);
}

void WindowOverlay::Flash(std::string_view words, Clock::duration time, Clock::time_point now,
                          const OverlaySquare* square) {
  Layer& note = layers_[1];
  if (square != nullptr || note.SquareSide != 0) {
    note.Square.clear();
    if (square != nullptr) note.Square.assign(square->Dark.begin(), square->Dark.end());
    note.SquareSide = square != nullptr ? square->Side : 0;
    ++note.SquareVersion;
    replace_ = true;
  }
  Set(note, words, now + time);
}

void WindowOverlay::EndFlash(Clock::time_point now) {
  Layer& note = layers_[1];
  if (note.FadeFrom && *note.FadeFrom > now) note.FadeFrom = now;
}

void WindowOverlay::ShowHelp(std::span<const OverlayText> texts) {
  help_.assign(texts.begin(), texts.end());
  help_changed_ = true;
}

void WindowOverlay::HideHelp() {
  help_.clear();
  help_changed_ = true;
}

int WindowOverlay::AlphaAt(const Layer& layer, Clock::time_point now) {
  if (layer.Words.empty()) return 0;
  if (!layer.FadeFrom || now < *layer.FadeFrom) return 255;
  const auto gone = now - *layer.FadeFrom;
  if (gone >= kFade) return 0;
  return static_cast<int>(255 - 255 * gone / kFade);
}

bool WindowOverlay::Changed(Clock::time_point now) const {
  if (help_changed_ || HelpShown() != help_drawn_) return true;
  return std::any_of(layers_.begin(), layers_.end(),
                     [&](const Layer& layer) { return AlphaAt(layer, now) != layer.DrawnAlpha; });
}

std::optional<WindowOverlay::Clock::time_point> WindowOverlay::NextChange(
    Clock::time_point now) const {
  // A fade may have ended since the last Draw, which then showed it not quite gone.
  if (Changed(now)) return now;
  std::optional<Clock::time_point> next;
  for (const Layer& layer : layers_) {
    if (AlphaAt(layer, now) == 0 || !layer.FadeFrom) continue;
    const Clock::time_point at = now < *layer.FadeFrom ? *layer.FadeFrom : now + kFadeStep;
    next = std::min(next.value_or(at), at);
  }
  return next;
}

SDL_Texture* WindowOverlay::Upload(SDL_Renderer* renderer, SDL_Texture* old) {
  if (old != nullptr) SDL_DestroyTexture(old);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                        scratch_.Width, scratch_.Height);
  if (texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);  // only when shrunk to fit
  SDL_UpdateTexture(texture, nullptr, scratch_.Argb.data(),
                    scratch_.Width * static_cast<int>(sizeof(std::uint32_t)));
  return texture;
}

// The layer's texture at `scale`, made again only when its words or the scale changed.
bool WindowOverlay::Prepare(SDL_Renderer* renderer, Layer& layer, int scale) {
  if (layer.Texture != nullptr && layer.TextureWords == layer.Words &&
      layer.TextureScale == scale && layer.TextureSquareVersion == layer.SquareVersion)
    return true;
  const OverlayText text{0, 0, layer.Words.View(), 15};
  const OverlaySquare square{layer.SquareSide, layer.Square};
  DrawOverlay({&text, 1}, scale, scratch_, layer.SquareSide > 0 ? &square : nullptr);
  layer.TextureSquareVersion = layer.SquareVersion;
  layer.Texture = Upload(renderer, layer.Texture);
  layer.TextureWords = layer.Words;
  layer.TextureScale = scale;
  layer.Width = scratch_.Width;
  layer.Height = scratch_.Height;
  return layer.Texture != nullptr;
}

void WindowOverlay::Draw(SDL_Renderer* renderer, const Frame& frame, const SDL_Rect& picture,
                         int output_width, int output_height, Clock::time_point now) {
  const int best = OverlayScale(picture.w, picture.h);
  // The notices, the lasting one above the passing one, as one stack.
  int widest = 0;
  for (const Layer& layer : layers_) {
    if (AlphaAt(layer, now) > 0) widest = std::max(widest, OverlayColumns(layer.Words) + 2);
  }
  const int scale = ScaleToFit(best, widest * kTextCellWidth, output_width - kRoom);
  int stack_width = 0, stack_height = 0;
  for (Layer& layer : layers_) {
    layer.DrawnAlpha = AlphaAt(layer, now);
    if (layer.DrawnAlpha == 0) {
      layer.Words.Clear();
      continue;
    }
    if (!Prepare(renderer, layer, scale)) continue;
    stack_width = std::max(stack_width, layer.Width);
    stack_height += layer.Height;
  }
  const SDL_Rect shown = picture;
  if (replace_ || shown.x != placed_picture_.x || shown.y != placed_picture_.y ||
      shown.w != placed_picture_.w || shown.h != placed_picture_.h || stack_width != place_.Width ||
      stack_height != place_.Height) {
    place_ = LeastHiddenPlace(frame, {picture.x, picture.y, picture.w, picture.h}, output_width,
                              output_height, stack_width, stack_height);
    placed_picture_ = shown;
    replace_ = false;
  }
  int y = place_.Y;
  for (const Layer& layer : layers_) {
    if (layer.DrawnAlpha == 0 || layer.Texture == nullptr) continue;
    const SDL_Rect at = Fit(place_.X + (stack_width - layer.Width) / 2, y, layer.Width,
                            layer.Height, output_width, output_height);
    SDL_SetTextureAlphaMod(layer.Texture, static_cast<Uint8>(layer.DrawnAlpha));
    SDL_RenderCopy(renderer, layer.Texture, nullptr, &at);
    y += layer.Height;
  }

  if (help_changed_ || (HelpShown() && help_scale_ != best)) {
    if (help_texture_ != nullptr) SDL_DestroyTexture(help_texture_);
    help_texture_ = nullptr;
    if (HelpShown()) {
      DrawOverlay(help_, 1, scratch_);
      const int scale = std::min(ScaleToFit(best, scratch_.Width, output_width - kRoom),
                                 ScaleToFit(best, scratch_.Height, output_height - kRoom));
      if (scale > 1) DrawOverlay(help_, scale, scratch_);
      help_texture_ = Upload(renderer, nullptr);
      help_width_ = scratch_.Width;
      help_height_ = scratch_.Height;
    }
    help_scale_ = best;
    help_changed_ = false;
  }
  help_drawn_ = HelpShown();
  if (help_drawn_ && help_texture_ != nullptr) {
    const SDL_Rect at = Fit((output_width - help_width_) / 2, (output_height - help_height_) / 2,
                            help_width_, help_height_, output_width, output_height);
    SDL_RenderCopy(renderer, help_texture_, nullptr, &at);
  }
}

void WindowOverlay::Forget() {
  for (Layer& layer : layers_) {
    if (layer.Texture != nullptr) SDL_DestroyTexture(layer.Texture);
    layer.Texture = nullptr;
  }
  if (help_texture_ != nullptr) SDL_DestroyTexture(help_texture_);
  help_texture_ = nullptr;
  help_changed_ = true;
}

}  // namespace kestora
