// benchfiles: writes the black pixels of a PBM image as an Eyestar file (every line coded)
// and as a GTX raster file, for the benchmark's eyeqmv and gtxqmv rows.
//   benchfiles IN.pbm OUT.eye OUT.gtx
#include <cstdio>
#include <fstream>
#include <string>

#include "readers/support/encoders.h"  // the tests' Eyestar and GTX encoders
#include "tools/tiffwrite/bitmap.h"

namespace {

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: benchfiles IN.pbm OUT.eye OUT.gtx\n");
    return 2;
  }
  tiffwrite::Bitmap bitmap;
  if (!tiffwrite::read_pbm(argv[1], bitmap) || bitmap.width > 65535 || bitmap.height > 65535) {
    std::fprintf(stderr, "benchfiles: cannot read %s (or too large for the formats)\n", argv[1]);
    return 1;
  }
  reader_test::Raster raster(static_cast<int>(bitmap.width), static_cast<int>(bitmap.height));
  for (std::uint32_t y = 0; y < bitmap.height; ++y)
    for (std::uint32_t x = 0; x < bitmap.width; ++x)
      raster.at(static_cast<int>(x), static_cast<int>(y)) = bitmap.black(x, y) ? 1 : 0;
  if (!write_file(argv[2], reader_test::encode_eyestar(raster)) ||
      !write_file(argv[3], reader_test::encode_gtx(raster))) {
    std::fprintf(stderr, "benchfiles: cannot write the outputs\n");
    return 1;
  }
  return 0;
}
