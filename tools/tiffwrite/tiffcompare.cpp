// tiffcompare: checks that a bilevel TIFF (read through libtiff) holds exactly the black
// pixels of a PBM image, for the benchmark's check of libtiff's own copies.
//   tiffcompare FILE.tif FILE.pbm      exit 0 when they agree, 1 when they differ
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/tiffwrite/tiff_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tiffcompare FILE.tif FILE.pbm\n");
    return 2;
  }
  tiffwrite::Bitmap tiff, pbm;
  std::string error;
  if (!tiffwrite::read_tiff(argv[1], tiff, &error)) {
    std::fprintf(stderr, "tiffcompare: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!tiffwrite::read_pbm(argv[2], pbm)) {
    std::fprintf(stderr, "tiffcompare: cannot read %s\n", argv[2]);
    return 2;
  }
  bool same = tiff.width == pbm.width && tiff.height == pbm.height;
  // Whole bytes compared directly; the bits of the last byte beyond the width are ignored.
  const std::size_t whole = pbm.width / 8;
  const auto tail_mask = static_cast<std::uint8_t>(0xFF00u >> (pbm.width % 8));
  for (std::uint32_t y = 0; same && y < pbm.height; ++y) {
    const std::uint8_t* a = tiff.row(y);
    const std::uint8_t* b = pbm.row(y);
    same = std::equal(a, a + whole, b) && (tail_mask == 0 || ((a[whole] ^ b[whole]) & tail_mask) == 0);
  }
  if (!same) {
    std::fprintf(stderr, "tiffcompare: %s differs from %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
