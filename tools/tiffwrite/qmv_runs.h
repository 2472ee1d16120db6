// Reading a QMV raster back for checks: the line records as runs of columns, each record
// checked by the tests' QMV checker (tests/support), and a comparison with the black pixels
// of a bitmap.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/tiffwrite/bitmap.h"

namespace tiffwrite {

using Runs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // [x0, x1), left to right

struct QmvRaster {
  std::uint16_t lines = 0;
  std::uint16_t width = 0;
  std::vector<Runs> rows;
  std::size_t bytes_used = 0;  // header and records; a QMV 2 trailer may follow
};

// Parses the header and `lines` records (whatever follows them is not looked at). False, with
// the checker's fault, when the records are cut short or one is not well-formed.
bool parse_qmv(const std::vector<std::uint8_t>& bytes, QmvRaster& raster, std::string* error = nullptr);

// Empty when the raster holds exactly the black pixels of `bitmap`; else where they differ.
std::string compare_with_bitmap(const QmvRaster& raster, const Bitmap& bitmap);

}  // namespace tiffwrite
