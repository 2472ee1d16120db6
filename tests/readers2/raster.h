// Test rasters for the scanner readers: a 1-bit image held one byte per pixel, the patterns
// the round trips use, and the QMV file of a conversion read back into a raster with every
// record checked against the well-formed rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace readers2_test {

using Bytes = std::vector<std::uint8_t>;

// One byte per pixel, 1 for foreground, rows top first.
struct Raster {
  int width = 0;
  int lines = 0;
  std::vector<std::uint8_t> pixels;

  Raster() = default;
  Raster(int w, int h) : width(w), lines(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
  std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const Raster&) const = default;

  // The foreground runs of row `y` as (x0, x1), columns x0 .. x1 - 1, left to right.
  std::vector<std::pair<int, int>> runs(int y) const;
  // True when row `y` has no foreground pixel.
  bool row_empty(int y) const;
};

// Named patterns of `width` x `lines`: "empty", "full", "alternate" (columns), "checker",
// "edges" (runs touching both edges), "stripes" (long runs), "random", "sparse" (a few long
// runs per line, with empty lines between).
Raster make_raster(const std::string& pattern, int width, int lines, unsigned seed = 1);

// The raster that a QMV file describes, with its header and records checked: the header's
// line count must equal the records that follow, every record must be well-formed, and
// nothing may follow the last record. `ok` is false (with `problem` set) otherwise.
struct QmvRead {
  bool ok = false;
  std::string problem;
  int header_lines = 0;
  int header_width = 0;
  int records = 0;
  Raster raster;
};
QmvRead read_qmv(const Bytes& file);

// A compact description of where two rasters differ first, or "" when they are equal.
std::string first_difference(const Raster& expected, const Raster& actual);

}  // namespace readers2_test
