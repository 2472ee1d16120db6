// Test rasters: a 1-bit image held one byte per pixel, the patterns the round trips use, and
// where two rasters differ. The one picture of an image that the test encoders take and the
// QMV checker gives back.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

using Row = std::vector<bool>;  // true = foreground

// One byte per pixel, 1 for foreground, rows top first.
struct Raster {
  int width = 0;
  int lines = 0;
  std::vector<std::uint8_t> pixels;

  Raster() = default;
  Raster(int w, int h) : width(w), lines(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
  // `w` pixels wide, one line per row given.
  Raster(int w, const std::vector<Row>& rows);
  std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const Raster&) const = default;

  Row row(int y) const;
  void set_row(int y, const Row& row);
  void add_row(const Row& row);
  // The foreground runs of row `y` as (x0, x1), columns x0 .. x1 - 1, left to right.
  std::vector<std::pair<int, int>> runs(int y) const;
  // True when row `y` has no foreground pixel.
  bool row_empty(int y) const;
};

// A row of `width` pixels from a pattern.
template <typename F>
Row make_row(unsigned width, F pixel) {
  Row row(width);
  for (unsigned x = 0; x < width; ++x) row[x] = pixel(x);
  return row;
}

// Named patterns of `width` x `lines`: "empty", "full", "alternate" (columns), "checker",
// "edges" (runs touching both edges), "stripes" (long runs), "random", "sparse" (a few long
// runs per line, with empty lines between).
Raster make_raster(const std::string& pattern, int width, int lines, unsigned seed = 1);

struct NamedRaster {
  std::string name;
  Raster raster;
};

// Blank, full, edge pixels, alternating, runs of 63, 64 and 1728 in both colours, runs of
// 2624 and more, and random rows; widths up to `max_width`.
std::vector<NamedRaster> round_trip_images(int max_width = 65535);

// A compact description of where two rasters differ first, or "" when they are equal.
std::string first_difference(const Raster& expected, const Raster& actual);

}  // namespace testing_support
