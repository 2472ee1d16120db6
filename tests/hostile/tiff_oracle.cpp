/*
 * Decodes the TIFF with libtiff into one byte per pixel, then reads the QMV output back and
 * compares size and pixels. Message handlers and the decoding loop share one flag; once it is set,
 * the comparison ends with an empty result, as for a file outside its scope. The handlers are
 * process-wide, so the guard must exist before the file is opened, and only one comparison may run
 * at a time.
 */
#include "tiff_oracle.h"

#include <cstdarg>
#include <tiffio.h>
#include <vector>

#include "harness.h"
#include "qmv_check.h"

namespace hostile {
namespace {

bool libtiff_spoke = false;

void note_message(const char*, const char*, va_list) { libtiff_spoke = true; }

// Routes libtiff's errors and warnings to a flag while it lives.
class QuietLibtiff {
 public:
  // The setters return the previous handlers, which the destructor puts back.
  QuietLibtiff() : error_(TIFFSetErrorHandler(note_message)), warning_(TIFFSetWarningHandler(note_message)) {
    libtiff_spoke = false;
  }
  ~QuietLibtiff() {
    TIFFSetErrorHandler(error_);
    TIFFSetWarningHandler(warning_);
  }
  QuietLibtiff(const QuietLibtiff&) = delete;
  QuietLibtiff& operator=(const QuietLibtiff&) = delete;

 private:
  TIFFErrorHandler error_;
  TIFFErrorHandler warning_;
};

// 16,777,216 pixels, for example 4096 x 4096, so the unpacked raster takes at most 16 MiB.
constexpr std::uint64_t MAX_PIXELS = 16u << 20;

}  // namespace

std::string compare_with_libtiff(const std::string& tiff_path, const std::string& qmv_path) {
  QuietLibtiff quiet;
  TIFF* tif = TIFFOpen(tiff_path.c_str(), "r");
  if (!tif) return {};
  std::uint32_t width = 0, length = 0;
  std::uint16_t bits = 1, samples = 1, photometric = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  const bool has_photometric = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
  // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32.
  if (libtiff_spoke || TIFFIsTiled(tif) || bits != 1 || samples != 1 || !has_photometric || photometric > 1 ||
      std::uint64_t{width} * length > MAX_PIXELS || width == 0 || length == 0) {
    TIFFClose(tif);
    return {};
  }
  const tmsize_t row_bytes = TIFFScanlineSize(tif);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(row_bytes > 0 ? row_bytes : 1) + 8);
  std::vector<std::uint8_t> black(std::size_t{width} * length, 0);
  for (std::uint32_t y = 0; y < length && !libtiff_spoke; ++y) {
    if (TIFFReadScanline(tif, row.data(), y, 0) < 0) libtiff_spoke = true;
    for (std::uint32_t x = 0; x < width; ++x) {
      // The leftmost pixel is the high bit: x = 10 reads bit 5 of byte 1. With photometric 1 a
      // zero bit is black, hence the inversion.
      const int bit = (row[x / 8] >> (7 - x % 8)) & 1;
      black[std::size_t{y} * width + x] = static_cast<std::uint8_t>(photometric == 1 ? !bit : bit);
    }
  }
  TIFFClose(tif);
  if (libtiff_spoke) return {};

  const testing_support::QmvRead qmv =
      testing_support::read_qmv(read_bytes(qmv_path), testing_support::QmvTail::any, MAX_HELD_PIXELS);
  if (!qmv.ok) return "the QMV output cannot be read back";
  // Equal sizes come first, since the loop below uses one index for both rasters.
  if (static_cast<std::uint32_t>(qmv.raster.width) != width || static_cast<std::uint32_t>(qmv.raster.lines) != length)
    return "libtiff reads " + std::to_string(width) + " x " + std::to_string(length) + ", the QMV raster is " +
           std::to_string(qmv.raster.width) + " x " + std::to_string(qmv.raster.lines);
  for (std::size_t i = 0; i < black.size(); ++i) {
    if (black[i] != qmv.raster.pixels[i])
      return "libtiff and the QMV raster differ at line " + std::to_string(i / width) + ", column " +
             std::to_string(i % width);
  }
  return {};
}

}  // namespace hostile
