// tiffwrite: writes a bilevel TIFF with libtiff, from a PBM file or a synthetic drawing.
//   tiffwrite OUT.tif (--pbm IN.pbm | --drawing WIDTHxHEIGHT[:SEED] | --plain-drawing
//     WIDTHxHEIGHT[:SEED] | --hatched-drawing WIDTHxHEIGHT[:SEED]) [--compression
//     none|mh|packbits|g3|g4] [--rows N] [--photometric 0|1] [--fill-order 1|2]
//     [--big-endian] [--dpi N] [--save-pbm OUT.pbm]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/tiffwrite/drawing.h"
#include "tools/tiffwrite/tiff_writer.h"

namespace {

// Returns 2 so that callers can write `return usage()`; bad arguments thus exit with a different
// status from the 1 used when a file cannot be read or written.
int usage() {
  std::fprintf(stderr,
               "usage: tiffwrite OUT.tif (--pbm IN.pbm | --drawing WxH[:SEED] | --plain-drawing WxH[:SEED]\n"
               "       | --hatched-drawing WxH[:SEED])\n"
               "       [--compression none|mh|packbits|g3|g4]\n"
               "       [--rows N] [--photometric 0|1] [--fill-order 1|2] [--big-endian] [--dpi N]"
               " [--save-pbm OUT.pbm]\n");
  return 2;
}

// Matches the name exactly, case included, and stores the number that TiffOptions::compression
// expects. An unknown name returns false and leaves `c` as it was.
bool parse_compression(const std::string& name, std::uint16_t& c) {
  if (name == "none") c = 1;
  else if (name == "mh") c = 2;
  else if (name == "g3") c = 3;
  else if (name == "g4") c = 4;
  else if (name == "packbits") c = 32773;
  else return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string out = argv[1];
  tiffwrite::TiffOptions options;
  tiffwrite::Bitmap bitmap;
  bool have_image = false;
  std::string save_pbm;
  // Options are handled left to right and take effect at once, so a repeated option overrides the
  // earlier one, and a second image source replaces the bitmap already loaded or drawn.
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but comes last fails its test here and falls through to the
    // final else, which prints the usage.
    const bool has_value = i + 1 < argc;
    if (arg == "--pbm" && has_value) {
      if (!tiffwrite::read_pbm(argv[++i], bitmap)) {
        std::fprintf(stderr, "tiffwrite: cannot read %s\n", argv[i]);
        return 1;
      }
      have_image = true;
    } else if ((arg == "--drawing" || arg == "--plain-drawing" || arg == "--hatched-drawing") && has_value) {
      unsigned w = 0, h = 0;
      unsigned long long seed = 1;
      // The seed is optional because two conversions are enough: "800x600" gives 2 and keeps seed
      // 1, "800x600:7" gives 3, while "800" gives 1 and is refused, as is a zero side.
      if (std::sscanf(argv[++i], "%ux%u:%llu", &w, &h, &seed) < 2 || w == 0 || h == 0) return usage();
      const tiffwrite::DrawingKind kind = arg == "--drawing"         ? tiffwrite::DrawingKind::dense
                                          : arg == "--plain-drawing" ? tiffwrite::DrawingKind::plain
                                                                     : tiffwrite::DrawingKind::hatched;
      bitmap = tiffwrite::make_drawing(w, h, seed, kind);
      have_image = true;
    } else if (arg == "--compression" && has_value) {
      if (!parse_compression(argv[++i], options.compression)) return usage();
    } else if (arg == "--rows" && has_value) {
      // Text that is not a number converts to 0, which is also the value that leaves the strip
      // height to libtiff.
      options.rows_per_strip = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--photometric" && has_value) {
      options.photometric = static_cast<std::uint16_t>(std::atoi(argv[++i]));
    } else if (arg == "--fill-order" && has_value) {
      options.fill_order = static_cast<std::uint16_t>(std::atoi(argv[++i]));
    } else if (arg == "--big-endian") {
      options.big_endian = true;
    } else if (arg == "--dpi" && has_value) {
      // One value serves both axes; 0, or text that is not a number, means no resolution tags.
      options.x_resolution = options.y_resolution = std::atof(argv[++i]);
    } else if (arg == "--save-pbm" && has_value) {
      save_pbm = argv[++i];
    } else {
      return usage();
    }
  }
  if (!have_image) return usage();
  // The PBM is written before the TIFF, so a failure here leaves the TIFF unwritten, while a later
  // TIFF failure leaves the PBM on disk.
  if (!save_pbm.empty() && !tiffwrite::write_pbm(save_pbm, bitmap)) {
    std::fprintf(stderr, "tiffwrite: cannot write %s\n", save_pbm.c_str());
    return 1;
  }
  std::string error;
  if (!tiffwrite::write_tiff(out, bitmap, options, &error)) {
    std::fprintf(stderr, "tiffwrite: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
