#pragma once
// Turns the 640 x 350 frame of palette indices into the window's 0x00RRGGBB pixels at any size,
// crisp: the picture a sharp upscale by a whole factor followed by a linear fit would give, in one
// pass. Each target pixel mixes at most two frame pixels in each direction, and only where two
// upscaled pixels of different frame pixels meet; elsewhere it is the frame pixel's colour. Only
// the rows a new frame changes need drawing again: the scaler remembers the frame last drawn.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/raster/frame.h"

namespace kestora {

// One target pixel along one axis: the frame pixel it starts at and the weight, out of 256, of
// the next frame pixel mixed into it (0: the first alone).
struct Tap {
  int First = 0;
  int Weight = 0;
  bool operator==(const Tap&) const = default;
};

// The taps of `target` pixels showing `source` frame pixels scaled up `factor` times and then
// fitted with linear filtering, sampled at the target pixels' centres.
std::vector<Tap> FitTaps(int source, int factor, int target);

// Target rows First to End - 1.
struct RowBand {
  int First = 0, End = 0;
  bool operator==(const RowBand&) const = default;
};

class PictureScaler {
 public:
  // The bands of rows of the width x height picture in which `frame` differs from the frame last
  // drawn at that size: all of it the first time, at a new size and after Forget(). From here on
  // `frame` counts as drawn: the caller draws every band with DrawRows.
  const std::vector<RowBand>& ChangedRows(const Frame& frame, int factor, int width, int height);
  // Writes `band` of the picture of `frame` at the size of the last ChangedRows, `pitch` bytes a
  // row, into `out`, where the band's first row goes.
  void DrawRows(const Frame& frame, RowBand band, std::uint8_t* out, int pitch);
  // The picture drawn so far is lost: the next ChangedRows asks for all of it.
  void Forget() { drawn_valid_ = false; }

 private:
  void Prepare(int factor, int width, int height);
  // Holds frame row `y` scaled to the target width in `rows_[slot]`.
  const std::uint32_t* ScaledRow(const Frame& frame, int y, int slot);

  int factor_ = 0, width_ = 0, height_ = 0;
  std::vector<Tap> columns_, rows_taps_;
  std::array<std::vector<std::uint32_t>, 2> rows_;
  std::array<int, 2> row_of_slot_{-1, -1};
  Frame drawn_;
  bool drawn_valid_ = false;
  std::vector<RowBand> bands_;
};

}  // namespace kestora
