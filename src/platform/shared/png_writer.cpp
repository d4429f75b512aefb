#include "platform/shared/png_writer.h"

#include <png.h>

#include <cstdio>

namespace kestora {
namespace {

// libpng reports errors by longjmp, so this part holds no object with a destructor.
bool WriteRows(std::FILE* file, const Frame& frame) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[kEgaPalette.size()];
  for (std::size_t i = 0; i < kEgaPalette.size(); ++i)
    palette[i] = {kEgaPalette[i].R, kEgaPalette[i].G, kEgaPalette[i].B};
  png_set_PLTE(png, info, palette, static_cast<int>(kEgaPalette.size()));
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  for (int y = 0; y < kScreenHeight; ++y) png_write_row(png, &frame.Pixels[y * kScreenWidth]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const Frame& frame, const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool written = WriteRows(file, frame);
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  std::remove(path);
  return false;
}

}  // namespace kestora
