// qmvcompare: checks that a QMV raster holds exactly the black pixels of a PBM image.
//   qmvcompare FILE.qmv FILE.pbm      exit 0 when they agree, 1 with the first difference
#include <cstdio>
#include <string>

#include "tools/tiffwrite/qmv_runs.h"

#include <fstream>
#include <iterator>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qmvcompare FILE.qmv FILE.pbm\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  tiffwrite::QmvRaster raster;
  std::string error;
  if (!tiffwrite::parse_qmv(bytes, raster, &error)) {
    std::fprintf(stderr, "qmvcompare: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  tiffwrite::Bitmap bitmap;
  if (!tiffwrite::read_pbm(argv[2], bitmap)) {
    std::fprintf(stderr, "qmvcompare: cannot read %s\n", argv[2]);
    return 2;
  }
  error = tiffwrite::compare_with_bitmap(raster, bitmap);
  if (!error.empty()) {
    std::fprintf(stderr, "qmvcompare: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
