#include "platform/raster/png_writer.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace kestora {
namespace {

// How one kind of picture fills libpng's header and rows.
struct PngSource {
  virtual void Header(png_structp png, png_infop info) const = 0;
  virtual void Rows(png_structp png) const = 0;
};

// libpng reports errors by longjmp, so this part holds no object with a destructor.
bool WriteRows(std::FILE* file, const PngSource& source) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  source.Header(png, info);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  source.Rows(png);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::FILE* Open(const char* path, PngOpen how) {
  if (how == PngOpen::kReplace) return std::fopen(path, "wb");
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    std::remove(path);
  }
  return file;
}

// A file not written whole is removed; one that could not be opened is not touched.
bool WriteFile(const PngSource& source, const char* path, PngOpen how) {
  std::FILE* file = Open(path, how);
  if (!file) return false;
  const bool written = WriteRows(file, source);
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  std::remove(path);
  return false;
}

struct FrameSource : PngSource {
  explicit FrameSource(const Frame& f) : frame(f) {}
  void Header(png_structp png, png_infop info) const override {
    png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[kEgaPalette.size()];
    for (std::size_t i = 0; i < kEgaPalette.size(); ++i)
      palette[i] = {kEgaPalette[i].R, kEgaPalette[i].G, kEgaPalette[i].B};
    png_set_PLTE(png, info, palette, static_cast<int>(kEgaPalette.size()));
  }
  void Rows(png_structp png) const override {
    for (int y = 0; y < kScreenHeight; ++y) png_write_row(png, &frame.Pixels[Frame::IndexOf(0, y)]);
  }
  const Frame& frame;
};

struct ArgbSource : PngSource {
  ArgbSource(const std::uint32_t* p, int w, int h)
      : pixels(p),
        width(static_cast<std::size_t>(w)),
        height(static_cast<std::size_t>(h)),
        row(width * 3) {}
  void Header(png_structp png, png_infop info) const override {
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
  }
  void Rows(png_structp png) const override {
    for (std::size_t y = 0; y < height; ++y) {
      const std::uint32_t* in = pixels + y * width;
      for (std::size_t x = 0; x < width; ++x) {
        row[3 * x] = static_cast<png_byte>(in[x] >> 16);
        row[3 * x + 1] = static_cast<png_byte>(in[x] >> 8);
        row[3 * x + 2] = static_cast<png_byte>(in[x]);
      }
      png_write_row(png, row.data());
    }
  }
  const std::uint32_t* pixels;
  std::size_t width, height;
  mutable std::vector<png_byte> row;  // made before libpng runs: nothing is freed by a longjmp
};

}  // namespace

bool WritePng(const Frame& frame, const char* path, PngOpen how) {
  return WriteFile(FrameSource(frame), path, how);
}

bool WriteArgbPng(const std::uint32_t* argb, int width, int height, const char* path, PngOpen how) {
  return WriteFile(ArgbSource(argb, width, height), path, how);
}

}  // namespace kestora
