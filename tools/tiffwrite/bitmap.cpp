/*
 * Fills spans of a 1-bit bitmap, draws seeded noise, lists the black runs of a row and carries
 * bitmaps to and from P4 files. Rows in memory have the same layout as P4 pixel data, so write_pbm
 * and read_pbm move the bits unchanged behind a short text header. Row numbers are used as given,
 * so callers keep y below the height.
 */
#include "tools/tiffwrite/bitmap.h"

#include <cstdio>
#include <memory>
#include <random>

namespace tiffwrite {

void Bitmap::fill(std::uint32_t x0, std::uint32_t x1, std::uint32_t y, bool is_black) {
  if (x1 > width) x1 = width;
  for (std::uint32_t x = x0; x < x1; ++x) {
    // Whole bytes are written at once: for 3 to 20, pixels 3 to 7 and 16 to 19 go singly and 8 to
    // 15 as one byte.
    if (x % 8 == 0 && x + 8 <= x1) {
      row(y)[x / 8] = is_black ? 0xFF : 0x00;
      x += 7;
    } else {
      set(x, y, is_black);
    }
  }
}

Bitmap noise(std::uint32_t width, std::uint32_t height, double density, unsigned seed) {
  Bitmap b(width, height);
  std::mt19937 rng(seed);
  std::bernoulli_distribution black(density);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      if (black(rng)) b.set(x, y);
  return b;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> black_runs(const Bitmap& bitmap, std::uint32_t y) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
  std::uint32_t x = 0;
  while (x < bitmap.width) {
    if (!bitmap.black(x, y)) {
      ++x;
      continue;
    }
    const std::uint32_t start = x;
    while (x < bitmap.width && bitmap.black(x, y)) ++x;
    runs.emplace_back(start, x);
  }
  return runs;
}

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

bool write_pbm(const std::string& path, const Bitmap& bitmap) {
  FilePtr f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  std::fprintf(f.get(), "P4\n%u %u\n", bitmap.width, bitmap.height);
  return std::fwrite(bitmap.bits.data(), 1, bitmap.bits.size(), f.get()) == bitmap.bits.size();
}

bool read_pbm(const std::string& path, Bitmap& bitmap) {
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  unsigned w = 0, h = 0;
  // fgetc takes the single whitespace byte after the height; left unread, it would shift the pixel
  // data by one byte.
  if (std::fscanf(f.get(), "P4 %u %u", &w, &h) != 2 || std::fgetc(f.get()) == EOF) return false;
  bitmap = Bitmap(w, h);
  return std::fread(bitmap.bits.data(), 1, bitmap.bits.size(), f.get()) == bitmap.bits.size();
}

}  // namespace tiffwrite
