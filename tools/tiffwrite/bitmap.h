// A 1-bit image in memory, the common currency of the fixture writer, the drawing generator
// and the tests: rows of (width + 7) / 8 bytes, pixel 0 in bit 7 of the first byte, a set bit
// a black pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tiffwrite {

struct Bitmap {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> bits;

  Bitmap() = default;
  Bitmap(std::uint32_t w, std::uint32_t h)
      : width(w), height(h), bits(row_bytes_of(w) * h, 0) {}

  static std::size_t row_bytes_of(std::uint32_t w) { return (std::size_t{w} + 7) / 8; }
  std::size_t row_bytes() const { return row_bytes_of(width); }
  std::uint8_t* row(std::uint32_t y) { return bits.data() + row_bytes() * y; }
  const std::uint8_t* row(std::uint32_t y) const { return bits.data() + row_bytes() * y; }

  bool black(std::uint32_t x, std::uint32_t y) const {
    return (row(y)[x / 8] >> (7 - x % 8)) & 1;
  }
  void set(std::uint32_t x, std::uint32_t y, bool is_black = true) {
    std::uint8_t& b = row(y)[x / 8];
    const auto mask = static_cast<std::uint8_t>(0x80u >> (x % 8));
    b = static_cast<std::uint8_t>(is_black ? (b | mask) : (b & ~mask));
  }
  // Sets pixels x0 .. x1 - 1 of row y (clipped to the width).
  void fill(std::uint32_t x0, std::uint32_t x1, std::uint32_t y, bool is_black = true);
};

// A `width` x `height` bitmap whose pixels are black with probability `density` each, the
// same for the same seed: noise for the decoder and converter tests.
Bitmap noise(std::uint32_t width, std::uint32_t height, double density, unsigned seed);

// The black runs of row y as [x0, x1) pairs, left to right.
std::vector<std::pair<std::uint32_t, std::uint32_t>> black_runs(const Bitmap& bitmap, std::uint32_t y);

// Plain PBM (P4) files.
bool write_pbm(const std::string& path, const Bitmap& bitmap);
bool read_pbm(const std::string& path, Bitmap& bitmap);

}  // namespace tiffwrite
