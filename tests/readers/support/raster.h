// Rasters for the reader tests: rows of pixels, a QMV file parsed back into them with every
// rule of a well-formed file checked, and the table of images every round trip runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace reader_test {

using Bytes = std::vector<std::uint8_t>;
using Row = std::vector<bool>;  // true = foreground

struct Raster {
  std::uint16_t width = 0;
  std::vector<Row> rows;
};

// A QMV file read back. `problem` is empty when the file is complete and well-formed: the
// header's line count equals the records, nothing follows them, and every record obeys the
// rules (non-empty runs inside the width, ascending, never touching, count below 16384).
struct QmvFile {
  std::uint16_t header_lines = 0;
  Raster raster;
  std::string problem;
};
QmvFile parse_qmv(const Bytes& bytes);

// The runs of a row as QMV pairs (first, second), rightmost run first.
std::vector<std::pair<unsigned, unsigned>> row_pairs(const Row& row);

struct NamedRaster {
  std::string name;
  Raster raster;
};

// Blank, full, edge pixels, alternating, runs of 63, 64 and 1728 in both colours, runs of
// 2624 and more, and random rows; widths up to `max_width`.
std::vector<NamedRaster> round_trip_images(std::uint16_t max_width = 65535);

// A row of `width` pixels from a pattern.
template <typename F>
Row make_row(unsigned width, F pixel) {
  Row row(width);
  for (unsigned x = 0; x < width; ++x) row[x] = pixel(x);
  return row;
}

std::string describe_difference(const Raster& expected, const Raster& actual);

}  // namespace reader_test
