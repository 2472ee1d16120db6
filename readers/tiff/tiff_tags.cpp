/*
 * Builds the checked image description from a directory's entries. One pass over the entries
 * stores single values, texts and rationals at once but only remembers where the strip arrays are;
 * these are read after the pass. The checks then run in a fixed order, because later ones index
 * arrays, divide and subtract on the strength of earlier ones. On success, each strip that the
 * layout calls for has an offset and a byte count that lie within the file.
 */
#include "readers/tiff/tiff_tags.h"

#include <algorithm>

namespace readers::tiff {
namespace {

enum Tag : std::uint16_t {
  TAG_IMAGE_WIDTH = 256,
  TAG_IMAGE_LENGTH = 257,
  TAG_BITS_PER_SAMPLE = 258,
  TAG_COMPRESSION = 259,
  TAG_PHOTOMETRIC = 262,
  TAG_THRESHOLDING = 263,
  TAG_FILL_ORDER = 266,
  TAG_DOCUMENT_NAME = 269,
  TAG_IMAGE_DESCRIPTION = 270,
  TAG_MAKE = 271,
  TAG_MODEL = 272,
  TAG_STRIP_OFFSETS = 273,
  TAG_SAMPLES_PER_PIXEL = 277,
  TAG_ROWS_PER_STRIP = 278,
  TAG_STRIP_BYTE_COUNTS = 279,
  TAG_X_RESOLUTION = 282,
  TAG_Y_RESOLUTION = 283,
  TAG_X_POSITION = 286,
  TAG_Y_POSITION = 287,
  TAG_RESOLUTION_UNIT = 296,
};

constexpr std::uint16_t FILL_ORDER_LSB_FIRST = 2;
// The converter stores lines and width as 16-bit numbers, so 65535 is the largest size that
// survives the narrowing.
constexpr std::uint32_t QMV_MAX_SIZE = 0xFFFF;

// Which of the tags that have no default the file gave; the strip arrays are read once the
// whole directory is walked, from the last entry of each tag, so that a directory of many
// repeated array entries cannot make the reader go through the file again and again.
struct Seen {
  // Flags are needed because a missing size and a stored size of 0 both leave 0 in the info, yet
  // they lead to different statuses.
  bool width = false, length = false;
  // Both pointers refer to elements of dir.entries, which must stay unchanged while they are in
  // use; null means the tag was absent.
  const TiffIfdEntry* offsets = nullptr;
  const TiffIfdEntry* byte_counts = nullptr;
};

[[nodiscard]] shell::Status apply_entry(const TiffDirectory& dir, const TiffIfdEntry& e, TiffImageInfo& info,
                          platform::File& input, Seen& seen) {
  // Worked out for every entry, but used only by the single-value tags; texts, rationals and strip
  // arrays are read through the entry itself.
  const std::uint32_t value = get_ifd_entry_value(dir, e);
  switch (e.tag) {
    case TAG_IMAGE_WIDTH: info.ImageWidth = value; seen.width = true; break;
    case TAG_IMAGE_LENGTH: info.ImageLength = value; seen.length = true; break;
    case TAG_BITS_PER_SAMPLE: info.BitsPerSample = value; break;
    case TAG_COMPRESSION: info.Compression = static_cast<std::uint16_t>(value); break;
    case TAG_PHOTOMETRIC: info.PhotometricInterpretation = value; break;
    case TAG_THRESHOLDING: info.Thresholding = value; break;
    // Any value other than 2 turns reversal off, so when the tag is repeated the last entry
    // decides.
    case TAG_FILL_ORDER: info.reverse_bits = value == FILL_ORDER_LSB_FIRST; break;
    case TAG_DOCUMENT_NAME: return read_ifd_text(input, dir, e, info.DocumentName);
    case TAG_IMAGE_DESCRIPTION: return read_ifd_text(input, dir, e, info.ImageDescription);
    case TAG_MAKE: return read_ifd_text(input, dir, e, info.Make);
    case TAG_MODEL: return read_ifd_text(input, dir, e, info.Model);
    case TAG_STRIP_OFFSETS: seen.offsets = &e; break;
    case TAG_SAMPLES_PER_PIXEL: info.SamplesPerPixel = value; break;
    case TAG_ROWS_PER_STRIP: info.RowsPerStrip = value; break;
    case TAG_STRIP_BYTE_COUNTS: seen.byte_counts = &e; break;
    case TAG_X_RESOLUTION: return read_ifd_rational(input, dir, e, info.XResolution);
    case TAG_Y_RESOLUTION: return read_ifd_rational(input, dir, e, info.YResolution);
    case TAG_X_POSITION: return read_ifd_rational(input, dir, e, info.XPosition);
    case TAG_Y_POSITION: return read_ifd_rational(input, dir, e, info.YPosition);
    case TAG_RESOLUTION_UNIT: info.ResolutionUnit = static_cast<std::uint16_t>(value); break;
    default: break;  // every other tag is passed over
  }
  return shell::ERR_NONE;
}

}  // namespace

std::uint32_t strip_lines(const TiffImageInfo& info, std::uint32_t k) {
  const std::uint64_t before = std::uint64_t{k} * info.RowsPerStrip;
  if (before >= info.ImageLength) return 0;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(info.RowsPerStrip, info.ImageLength - before));
}

shell::Status parse_tiff_tags(const TiffDirectory& dir, TiffImageInfo& info, platform::File& input,
                              std::uint64_t file_size) {
  // Clears what an earlier file may have left, so that absent tags show their defaults.
  info = TiffImageInfo{};
  Seen seen;
  for (const TiffIfdEntry& e : dir.entries) {
    if (shell::Status s = apply_entry(dir, e, info, input, seen); s != shell::ERR_NONE) return s;
  }
  if (seen.offsets != nullptr) {
    if (shell::Status s = read_ifd_array(input, file_size, dir, *seen.offsets, info.StripOffsets);
        s != shell::ERR_NONE)
      return s;
  }
  if (seen.byte_counts != nullptr) {
    if (shell::Status s = read_ifd_array(input, file_size, dir, *seen.byte_counts, info.StripByteCounts);
        s != shell::ERR_NONE)
      return s;
  }

  // An absent tag passes this check and the next two through its default in TiffImageInfo.
  if (info.Thresholding != 1) return shell::ERR_UNSUPPORTED_IMAGE_TYPE;
  if (info.BitsPerSample != 1 || info.SamplesPerPixel != 1) return shell::ERR_NOT_BILEVEL;
  if (info.PhotometricInterpretation > 1) return shell::ERR_UNSUPPORTED_IMAGE_TYPE;
  // Comes before the size check so that a missing width is reported as bad data and not as a wrong
  // size.
  if (!seen.width || !seen.length || seen.offsets == nullptr) return shell::ERR_BAD_DATA;
  // A width of 0 is refused, but a length of 0 goes through and ends up with no strips.
  if (info.ImageWidth == 0 || info.ImageWidth > QMV_MAX_SIZE || info.ImageLength > QMV_MAX_SIZE)
    return shell::ERR_IMAGE_TOO_LARGE;

  // Strip layout: RowsPerStrip absent, 0 or beyond the image (4294967295 included) is one strip.
  if (info.RowsPerStrip == 0 || info.RowsPerStrip > info.ImageLength) info.RowsPerStrip = info.ImageLength;
  // Rounds up so that a partial last strip counts: 100 lines at 32 rows give 131 / 32 = 4. An
  // image of length 0 also has RowsPerStrip 0 by now, so the test for it prevents a division by
  // zero.
  info.StripsPerImage = info.ImageLength == 0
                            ? 0
                            : (info.ImageLength + info.RowsPerStrip - 1) / info.RowsPerStrip;
  // Guards the use of StripOffsets[0] just below as well as the loop at the end.
  if (info.StripOffsets.size() < info.StripsPerImage) return shell::ERR_BAD_DATA;
  if (info.StripsPerImage == 1 && (info.Compression == COMPRESSION_NONE || info.StripByteCounts.empty() ||
                                   info.StripByteCounts[0] == 0)) {
    // One strip without a byte count runs to the end of the file; so does a single
    // uncompressed strip, whose ImageLength lines are read whatever its count says.
    if (info.StripOffsets[0] > file_size) return shell::ERR_READ_FAILED;
    // The offset was just checked, so the subtraction cannot wrap; a file of 5000 bytes with the
    // strip at 8 gives 4992. The result is capped because counts are held in 32 bits.
    info.StripByteCounts.assign(1, static_cast<std::uint32_t>(
                                       std::min<std::uint64_t>(file_size - info.StripOffsets[0], 0xFFFFFFFFu)));
  }
  if (info.StripsPerImage > 1 && seen.byte_counts == nullptr) return shell::ERR_BAD_DATA;
  if (info.StripByteCounts.size() < info.StripsPerImage) return shell::ERR_BAD_DATA;
  for (std::uint32_t k = 0; k < info.StripsPerImage; ++k) {
    const std::uint64_t offset = info.StripOffsets[k], count = info.StripByteCounts[k];
    // The offset is tested first so that file_size - offset cannot wrap. In a file of 1000 bytes,
    // a strip at 900 may have 100 bytes but not 101. Surplus array values beyond StripsPerImage
    // are not looked at.
    if (offset > file_size || count > file_size - offset) return shell::ERR_READ_FAILED;
  }
  return shell::ERR_NONE;
}

}  // namespace readers::tiff
