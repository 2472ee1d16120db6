// Writes and reads bilevel TIFF files with libtiff: the fixtures of the TIFF tests (every
// compression, byte order, photometric interpretation, fill order and strip layout) and the
// benchmark's inputs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/tiffwrite/bitmap.h"

namespace tiffwrite {

struct TiffOptions {
  std::uint16_t compression = 1;   // 1 none, 2 Modified Huffman, 3 Group 3, 4 Group 4, 32773 PackBits
  std::uint16_t photometric = 0;   // 0: the 1 bits are black; 1: the 0 bits are black
  std::uint16_t fill_order = 1;    // 2: the first pixel of each byte in its least significant bit
  bool big_endian = false;         // "MM" instead of "II"
  std::uint32_t rows_per_strip = 0;  // 0: libtiff's choice
  double x_resolution = 0.0;       // 0: no resolution tags
  double y_resolution = 0.0;
  std::uint16_t resolution_unit = 2;
  std::optional<double> x_position, y_position;
  std::string document_name, image_description, make, model;
};

// Writes `bitmap` (set bits black) to `path`. False, with the reason in `error`, on failure.
bool write_tiff(const std::string& path, const Bitmap& bitmap, const TiffOptions& options,
                std::string* error = nullptr);

// The strips of the first image as libtiff sees them.
struct StripLayout {
  std::uint32_t rows_per_strip = 0;
  std::vector<std::uint64_t> offsets, byte_counts;
};
bool read_strip_layout(const std::string& path, StripLayout& layout, std::string* error = nullptr);

// Reads the first image of a bilevel TIFF file through libtiff, black pixels as set bits.
bool read_tiff(const std::string& path, Bitmap& bitmap, std::string* error = nullptr);

}  // namespace tiffwrite
