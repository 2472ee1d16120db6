// g4compare: checks that a Group 4 file written by qmvg4 holds exactly the black pixels of a PBM
// image, decoding it with libtiff: a .gp4 file as CALS Type 1, any other as Morvane Group 4.
//   g4compare FILE FILE.pbm      exit 0 when they agree, 1 with the first difference, 2 when
//                                the PBM cannot be read
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/group4_oracle/group4_oracle.h"
#include "tools/tiffwrite/bitmap.h"

namespace {

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The first difference between the decoded image and the PBM, or "" when they agree.
std::string difference(const group4_oracle::Bitmap& image, const tiffwrite::Bitmap& pbm) {
  if (image.width != static_cast<int>(pbm.width) || image.lines != static_cast<int>(pbm.height)) {
    return "the image is " + std::to_string(image.width) + " x " + std::to_string(image.lines) +
           ", the PBM " + std::to_string(pbm.width) + " x " + std::to_string(pbm.height);
  }
  for (int y = 0; y < image.lines; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if ((image.at(x, y) != 0) != pbm.black(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))) {
        return "pixels differ at line " + std::to_string(y) + ", column " + std::to_string(x);
      }
    }
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: g4compare FILE FILE.pbm\n");
    return 2;
  }
  const std::string path = argv[1];
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "g4compare: cannot read %s\n", argv[1]);
    return 1;
  }
  const group4_oracle::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  tiffwrite::Bitmap pbm;
  if (!tiffwrite::read_pbm(argv[2], pbm)) {
    std::fprintf(stderr, "g4compare: cannot read %s\n", argv[2]);
    return 2;
  }

  std::string error;
  group4_oracle::Decoded decoded;
  if (ends_with(path, ".gp4")) {
    group4_oracle::CalsImage cals;
    if (group4_oracle::read_cals(bytes, cals, error)) decoded = group4_oracle::decode_cals(cals);
  } else {
    group4_oracle::MorvaneStrips morvane;
    if (group4_oracle::read_morvane_strips(bytes, morvane, error)) decoded = group4_oracle::decode_morvane(morvane);
  }
  if (error.empty() && !decoded.ok) error = "libtiff does not decode it: " + decoded.messages;
  if (error.empty()) error = difference(decoded.image, pbm);
  if (!error.empty()) {
    std::fprintf(stderr, "g4compare: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
