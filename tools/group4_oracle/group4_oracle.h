// Test-time helpers of the Group 4 export: a 1-bit bitmap, the QMV file of a bitmap, the
// reading of the Morvane and CALS files qmvg4 writes, and the libtiff decoder that turns their
// Group 4 strips back into pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

namespace group4_oracle {

using Bytes = std::vector<std::uint8_t>;

// One byte per pixel, 1 for black (foreground), rows top first: the tests' raster.
using Bitmap = testing_support::Raster;

// The black runs of one row as (x0, x1): columns x0 .. x1 - 1, left to right.
inline std::vector<std::pair<int, int>> row_runs(const Bitmap& bitmap, int y) { return bitmap.runs(y); }

// The QMV file of a bitmap: header words, then one line record per row.
Bytes qmv_file(const Bitmap& bitmap);

// The words of one line record of `runs` (left to right) on a line of `width` pixels.
std::vector<std::uint16_t> qmv_line_record(const std::vector<std::pair<int, int>>& runs,
                                           int width);

// Big-endian bytes of words.
Bytes be_words(const std::vector<std::uint16_t>& words);

// The bits of bytes, most significant bit first, as '0'/'1' characters.
std::string bit_string(const Bytes& bytes);

// Writes the bitmap as an uncompressed 1-bit TIFF (0 is white) of `dpi` dots per inch.
bool write_uncompressed_tiff(const Bitmap& bitmap, const std::string& path, float dpi);

// The bitmap mirrored left to right.
Bitmap mirrored(const Bitmap& bitmap);

struct Decoded {
  bool ok = false;        // libtiff decoded every strip without an error or warning
  std::string messages;   // what libtiff reported
  Bitmap image;
};

// Decodes Group 4 strips of `rows_per_strip` lines (the last one the rest) with libtiff, by
// wrapping them in a TIFF (Compression 4, FillOrder 1 for most significant bit first, 2 for
// least significant first) and reading it back.
Decoded decode_group4(const std::vector<Bytes>& strips, int width, int lines, int rows_per_strip,
                      int fill_order);

// The pixel data of a Morvane Group 4 file: header words lines and width (big-endian), then
// strips of 512 lines, least significant bit first. The QMV 2 trailer at the end gives the
// raster's length (entry 0) and the strip directory (entry 2: strip count at +0, lines per
// strip at +2, 32-bit offsets from +8, all little-endian); each strip ends where the next
// begins, the last one at the end of the raster.
struct MorvaneStrips {
  std::uint16_t lines = 0;
  std::uint16_t width = 0;
  std::uint32_t raster_length = 0;
  std::uint16_t directory_lines_per_strip = 0;
  std::vector<std::uint32_t> strip_offsets;
  std::vector<Bytes> strips;
};

inline constexpr int MORVANE_LINES_PER_STRIP = 512;

// Reads the strips of a Morvane file; on a file whose layout does not hold together, returns
// false with what is wrong in `error`.
bool read_morvane_strips(const Bytes& file, MorvaneStrips& out, std::string& error);

// The pixels of a Morvane file as its header and strips give them, decoded by libtiff.
Decoded decode_morvane(const MorvaneStrips& morvane);

// The pixel data of a CALS Type 1 file: a 2048-byte header of 128-byte text records, one of
// them "rpelcnt: WIDTH,LINES", then Group 4 data, most significant bit first, as one strip.
struct CalsImage {
  int width = 0;
  int lines = 0;
  Bytes data;
};

inline constexpr std::size_t CALS_HEADER_BYTES = 2048;

// Reads a CALS file; false with what is wrong in `error` when it has no size or no data.
bool read_cals(const Bytes& file, CalsImage& out, std::string& error);

// The pixels of a CALS file, decoded by libtiff.
Decoded decode_cals(const CalsImage& cals);

}  // namespace group4_oracle
