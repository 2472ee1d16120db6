/*
 * Turns one bilevel TIFF file into a QMV raster and fills in the caller's image record on the way.
 * The directory is read first, then parsed into a TiffImageInfo that has passed its layout checks,
 * and everything after that works from this one description. Resolutions are brought to pixels per
 * inch before they are stored or printed. The compression then picks the path: uncompressed and
 * PackBits strips share one open, header, convert and finish sequence, while Modified Huffman is
 * handed on as a strips::MhImage.
 */
#include "readers/tiff/tiff_convert.h"

#include "platform/file.h"
#include "qmv/bufio.h"
#include "readers/common/line_sink.h"
#include "readers/common/statistics.h"
#include "readers/strips/mh_image.h"
#include "readers/tiff/tiff_directory.h"
#include "readers/tiff/tiff_strips.h"
#include "readers/tiff/tiff_tags.h"
#include "shell/message_ids.h"
#include "shell/messages.h"

namespace readers::tiff {
namespace {

using readers::common::LineSink;
using shell::Stream;

constexpr double CENTIMETRES_PER_INCH = 2.54;

void print_texts(const TiffImageInfo& info) {
  // Pointers keep the four strings from being copied into the table; a text whose tag was absent
  // is still empty and prints nothing.
  const std::pair<int, const std::string*> texts[] = {
      {shell::MSG_IMAGE_NAME, &info.DocumentName},
      {shell::MSG_DESCRIPTION, &info.ImageDescription},
      {shell::MSG_SCANNER_MAKE, &info.Make},
      {shell::MSG_SCANNER_MODEL, &info.Model},
  };
  for (const auto& [number, text] : texts)
    if (!text->empty()) shell::print_message(Stream::out, number, {*text});
}

// Expects resolutions already scaled to pixels per inch. Two absent resolutions are both 0.0 and
// so compare equal, which is why the equal branch still has to test for zero before a size in
// inches is worked out.
void print_size(const TiffImageInfo& info) {
  if (info.XResolution == info.YResolution) {
    readers::common::print_resolution_ppi(info.XResolution);
    if (info.XResolution > 0.0) {
      readers::common::print_inch_size(info.ImageWidth, info.ImageLength, info.XResolution);
    } else {  // no resolution to divide by: the size in pixels instead
      readers::common::print_pixel_size(info.ImageWidth, info.ImageLength);
    }
  } else {
    readers::common::print_pixel_size(info.ImageWidth, info.ImageLength);
    readers::common::print_resolutions_xy(info.XResolution, info.YResolution);
  }
}

void print_strip_count(const TiffImageInfo& info, bool verbose) {
  if (verbose && info.StripsPerImage > 1)
    shell::print_message(Stream::out, shell::MSG_STRIP_COUNT, {static_cast<int>(info.StripsPerImage)});
}

// Relies on parse_tiff_tags having succeeded: only then do both strip arrays hold at least
// StripsPerImage values, so that the indexing below stays in range.
strips::MhImage mh_image_of(const TiffImageInfo& info) {
  strips::MhImage image;
  image.width = info.ImageWidth;
  image.length = info.ImageLength;
  image.rows_per_strip = info.RowsPerStrip;
  image.strips.reserve(info.StripsPerImage);
  // Counts by StripsPerImage and not by array size, because the file may list more offsets or byte
  // counts than the image has strips.
  for (std::uint32_t k = 0; k < info.StripsPerImage; ++k)
    image.strips.push_back({info.StripOffsets[k], info.StripByteCounts[k]});
  image.reverse_bits = info.reverse_bits;
  image.byte_aligned_lines = info.byte_aligned_lines;
  // The codes name the 1 bits black: with PhotometricInterpretation 1 the black pixels are
  // the 0 bits, which the codes call white.
  image.foreground = info.PhotometricInterpretation == 0 ? ccitt::CodeColour::black : ccitt::CodeColour::white;
  return image;
}

// Uncompressed and PackBits lines go out as finished records in large blocks: a dense
// drawing's raster is as large as the image.
template <typename StripConverter>
[[nodiscard]] shell::Status convert_strips(platform::File& input, const std::string& output_path, const TiffImageInfo& info,
                             bool verbose, StripConverter convert) {
  LineSink sink;
  if (shell::Status s = sink.open_buffered(output_path, readers::common::OpenReport::silent,
                                           qmv::BUFIO_LARGE_BLOCK_BYTES);
      s != shell::ERR_NONE)
    return s;
  // The header has to precede the line records, as the strip converters expect a sink that already
  // holds it. Both casts keep the full value, since parsing refuses sizes above 65535.
  if (shell::Status s = sink.write_header(static_cast<std::uint16_t>(info.ImageLength),
                                          static_cast<std::uint16_t>(info.ImageWidth),
                                          readers::common::LineCount::exact);
      s != shell::ERR_NONE)
    return s;
  print_strip_count(info, verbose);
  // A failed conversion returns here, so finish() is reached only after the converter has written
  // all its lines.
  if (shell::Status s = convert(input, sink, info); s != shell::ERR_NONE) return s;
  return sink.finish();
}

}  // namespace

shell::Status convert_tiff_file(const std::string& input_path, std::string& output_path,
                                qmv::ImageRecord& image, std::uint16_t flags) {
  const bool verbose = (flags & shell::CONVERT_VERBOSE) != 0;
  platform::File input = platform::File::open_read(input_path);
  if (!input.is_open()) return shell::ERR_OPEN_FAILED;

  TiffDirectory dir;
  if (shell::Status s = read_tiff_header(input, dir); s != shell::ERR_NONE) return s;
  const std::int64_t file_size = input.size();
  // A negative size must stop here: cast to unsigned below, it would become a huge limit and let
  // strip offsets beyond the file pass the bounds checks.
  if (file_size < 0) return shell::ERR_STAT_FAILED;
  TiffImageInfo info;
  if (shell::Status s = parse_tiff_tags(dir, info, input, static_cast<std::uint64_t>(file_size));
      s != shell::ERR_NONE)
    return s;

  if (verbose) print_texts(info);
  // The record is filled before any strip is decoded, so it stays changed even when the conversion
  // later fails.
  image.x_position = info.XPosition;
  image.y_position = info.YPosition;
  image.lines = static_cast<std::uint16_t>(info.ImageLength);
  image.width = static_cast<std::uint16_t>(info.ImageWidth);

  if (info.ResolutionUnit == RESOLUTION_CENTIMETRE) {
    // Pixels per centimetre become pixels per inch, for example 100 becomes 254. Scaling in place,
    // ahead of the density and print_size, gives both the same unit.
    info.XResolution *= CENTIMETRES_PER_INCH;
    info.YResolution *= CENTIMETRES_PER_INCH;
  } else if (info.ResolutionUnit != RESOLUTION_INCH) {
    // Shown even without CONVERT_VERBOSE; the resolutions are then used unscaled.
    shell::print_message(Stream::out, shell::MSG_UNKNOWN_UNITS);
  }
  // With unequal or zero resolutions the density keeps whatever value the caller put there.
  if (info.XResolution == info.YResolution && info.XResolution > 0.0) image.density = info.XResolution;
  if (verbose) print_size(info);

  switch (info.Compression) {
    case COMPRESSION_NONE:
      if (verbose) shell::print_message(Stream::out, shell::MSG_UNCOMPRESSED);
      return convert_strips(input, output_path, info, verbose, convert_uncompressed_strips);
    case COMPRESSION_PACKBITS:
      if (verbose) shell::print_message(Stream::out, shell::MSG_PACKBITS);
      return convert_strips(input, output_path, info, verbose, convert_packbits_strips);
    case COMPRESSION_MODIFIED_HUFFMAN: {
      if (verbose) shell::print_message(Stream::out, shell::MSG_GROUP3_1D);
      // This path takes the output path instead of an open sink, and gets the strip count message
      // as a callback.
      return strips::convert_mh_image(input, static_cast<std::uint64_t>(file_size), output_path, mh_image_of(info),
                                      [&] { print_strip_count(info, verbose); });
    }
    case COMPRESSION_GROUP3:
      // The Group 3 and Group 4 messages do not depend on the verbose flag, and both cases return
      // before an output file is opened.
      shell::print_message(Stream::out, shell::MSG_GROUP3_FAX);
      return shell::ERR_UNSUPPORTED_COMPRESSION;
    case COMPRESSION_GROUP4:
      shell::print_message(Stream::out, shell::MSG_GROUP4);
      return shell::ERR_UNSUPPORTED_COMPRESSION;
    default:
      return shell::ERR_UNSUPPORTED_COMPRESSION;
  }
}

}  // namespace readers::tiff
