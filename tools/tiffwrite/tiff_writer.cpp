/*
 * Writes bitmaps as TIFF through libtiff and reads back either the pixels or the strip table. In
 * memory a set bit is black, so write_tiff and read_tiff invert the rows when photometric is 1,
 * and a round trip gives the same pixels for either setting. Each function opens its own handle,
 * which TiffPtr closes on every return path. Failures come back as false with a text in error, if
 * the caller passed one.
 */
#include "tools/tiffwrite/tiff_writer.h"

#include <memory>
#include <vector>

#include <tiffio.h>

namespace tiffwrite {
namespace {

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// libtiff prints warnings and errors on stderr by default; the fixtures keep quiet.
void quiet_libtiff() {
  // These handlers are global to the process, so other libtiff users in the same program fall
  // silent as well.
  TIFFSetWarningHandler(nullptr);
  TIFFSetErrorHandler(nullptr);
}

}  // namespace

bool write_tiff(const std::string& path, const Bitmap& bitmap, const TiffOptions& o, std::string* error) {
  quiet_libtiff();
  // In a libtiff mode string b means big-endian and l little-endian; b does not stand for binary
  // as it does in fopen.
  const char* mode = o.big_endian ? "wb" : "wl";
  TiffPtr tif(TIFFOpen(path.c_str(), mode));
  if (!tif) return fail(error, "cannot create " + path);
  TIFF* t = tif.get();
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, bitmap.width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, bitmap.height);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, o.photometric);
  // libtiff reverses the bits itself for fill order 2, so the rows below are handed over with
  // pixel 0 in bit 7 either way.
  TIFFSetField(t, TIFFTAG_FILLORDER, o.fill_order);
  if (!TIFFSetField(t, TIFFTAG_COMPRESSION, o.compression))
    return fail(error, "compression not available in libtiff");
  // TIFFDefaultStripSize works from the dimensions, sample layout and codec, so those fields must
  // be set before this call.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP,
               o.rows_per_strip != 0 ? o.rows_per_strip : TIFFDefaultStripSize(t, 0));
  if (o.x_resolution > 0.0 || o.y_resolution > 0.0) {
    TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(o.x_resolution));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(o.y_resolution));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, o.resolution_unit);
  }
  // The test is for presence, so a position of 0 is still written.
  if (o.x_position) TIFFSetField(t, TIFFTAG_XPOSITION, static_cast<float>(*o.x_position));
  if (o.y_position) TIFFSetField(t, TIFFTAG_YPOSITION, static_cast<float>(*o.y_position));
  if (!o.document_name.empty()) TIFFSetField(t, TIFFTAG_DOCUMENTNAME, o.document_name.c_str());
  if (!o.image_description.empty())
    TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, o.image_description.c_str());
  if (!o.make.empty()) TIFFSetField(t, TIFFTAG_MAKE, o.make.c_str());
  if (!o.model.empty()) TIFFSetField(t, TIFFTAG_MODEL, o.model.c_str());

  // Stored bits: with photometric 1 a black pixel is a 0 bit.
  std::vector<std::uint8_t> line(bitmap.row_bytes());
  // Rows go in from top to bottom, as compressed strips cannot be written in random order. The
  // inversion is done in a separate buffer because the bitmap is const.
  for (std::uint32_t y = 0; y < bitmap.height; ++y) {
    const std::uint8_t* src = bitmap.row(y);
    for (std::size_t i = 0; i < line.size(); ++i)
      line[i] = o.photometric == 1 ? static_cast<std::uint8_t>(~src[i]) : src[i];
    if (TIFFWriteScanline(t, line.data(), y, 0) < 0) return fail(error, "libtiff cannot write a line");
  }
  // Called here rather than left to TIFFClose, which returns no result, so that a failure can be
  // reported.
  if (!TIFFWriteDirectory(t)) return fail(error, "libtiff cannot write the directory");
  return true;
}

bool read_strip_layout(const std::string& path, StripLayout& layout, std::string* error) {
  quiet_libtiff();
  TiffPtr tif(TIFFOpen(path.c_str(), "r"));
  if (!tif) return fail(error, "libtiff cannot open " + path);
  TIFF* t = tif.get();
  TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &layout.rows_per_strip);
  const tstrip_t strips = TIFFNumberOfStrips(t);
  std::uint64_t* offsets = nullptr;
  std::uint64_t* counts = nullptr;
  if (!TIFFGetField(t, TIFFTAG_STRIPOFFSETS, &offsets) || !TIFFGetField(t, TIFFTAG_STRIPBYTECOUNTS, &counts))
    return fail(error, "no strips");
  // The arrays belong to libtiff and go away when the handle closes, so they are copied here.
  layout.offsets.assign(offsets, offsets + strips);
  layout.byte_counts.assign(counts, counts + strips);
  return true;
}

bool read_tiff(const std::string& path, Bitmap& bitmap, std::string* error) {
  quiet_libtiff();
  TiffPtr tif(TIFFOpen(path.c_str(), "r"));
  if (!tif) return fail(error, "libtiff cannot open " + path);
  TIFF* t = tif.get();
  std::uint32_t w = 0, h = 0;
  std::uint16_t photometric = 0;
  TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
  TIFFGetFieldDefaulted(t, TIFFTAG_PHOTOMETRIC, &photometric);
  bitmap = Bitmap(w, h);
  for (std::uint32_t y = 0; y < h; ++y) {
    if (TIFFReadScanline(t, bitmap.row(y), y, 0) < 0) return fail(error, "libtiff cannot read a line");
    if (photometric == 1) {
      for (std::size_t i = 0; i < bitmap.row_bytes(); ++i)
        bitmap.row(y)[i] = static_cast<std::uint8_t>(~bitmap.row(y)[i]);
    }
  }
  // Pixels beyond the width are no part of the image.
  if (const unsigned tail = w % 8; tail != 0) {
    // This must follow the inversion, which can turn padding bits into ones. At width 10 the tail
    // is 2 and the mask 0xC0 keeps the top two bits of the last byte, so that equal images have
    // equal bytes.
    for (std::uint32_t y = 0; y < h; ++y)
      bitmap.row(y)[bitmap.row_bytes() - 1] &= static_cast<std::uint8_t>(0xFF << (8 - tail));
  }
  return true;
}

}  // namespace tiffwrite
