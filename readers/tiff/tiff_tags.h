// TiffImageInfo: the description of a TIFF image that the converter works from, made anew
// from the tags of each file's first directory, with the strip layout checked against the
// file before any strip is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"
#include "readers/tiff/tiff_directory.h"
#include "shell/status.h"

namespace readers::tiff {

inline constexpr std::uint16_t COMPRESSION_NONE = 1;
inline constexpr std::uint16_t COMPRESSION_MODIFIED_HUFFMAN = 2;
inline constexpr std::uint16_t COMPRESSION_GROUP3 = 3;
inline constexpr std::uint16_t COMPRESSION_GROUP4 = 4;
inline constexpr std::uint16_t COMPRESSION_PACKBITS = 32773;

inline constexpr std::uint16_t RESOLUTION_INCH = 2;
inline constexpr std::uint16_t RESOLUTION_CENTIMETRE = 3;

struct TiffImageInfo {
  double XResolution = 0.0;  // pixels per resolution unit across
  double YResolution = 0.0;
  double XPosition = 0.0;    // offset of the image in resolution units
  double YPosition = 0.0;
  std::uint32_t StripsPerImage = 0;
  std::vector<std::uint32_t> StripOffsets;     // one per strip at least, strip 0 first
  std::uint32_t RowsPerStrip = 0;              // at most ImageLength once parsed
  std::vector<std::uint32_t> StripByteCounts;  // one per strip at least
  std::uint32_t ImageLength = 0;
  std::uint32_t ImageWidth = 0;
  std::uint32_t Thresholding = 1;
  std::uint32_t PhotometricInterpretation = 0;  // 0: the 1 bits are black; 1: the 0 bits are
  std::uint32_t SamplesPerPixel = 1;
  std::uint32_t BitsPerSample = 1;
  std::uint16_t Compression = COMPRESSION_NONE;
  std::uint16_t ResolutionUnit = RESOLUTION_INCH;
  bool reverse_bits = false;        // FillOrder 2: every strip byte is bit-reversed before decoding
  bool byte_aligned_lines = true;   // every Modified Huffman line starts on a byte boundary
  std::string ImageDescription;
  std::string DocumentName;
  std::string Make;
  std::string Model;
};

// The lines of strip `k`: RowsPerStrip, the last strip what is left.
std::uint32_t strip_lines(const TiffImageInfo& info, std::uint32_t k);

// Fills `info` from the directory, starting every field from its default, and checks it:
// ERR_UNSUPPORTED_IMAGE_TYPE for Thresholding other than 1 or PhotometricInterpretation
// other than 0 and 1; ERR_NOT_BILEVEL for more than one bit or sample per pixel; ERR_BAD_DATA
// when ImageWidth, ImageLength or StripOffsets is missing, when there are more strips than
// offsets or byte counts, or several strips without StripByteCounts; ERR_IMAGE_TOO_LARGE for
// a width of 0 or a width or length above 65535; ERR_READ_FAILED when a value or a strip
// lies beyond the file's `file_size` bytes or cannot be read. A single strip without a byte
// count, or uncompressed (its lines are read whatever its count says), gets the count that
// reaches the end of the file.
[[nodiscard]] shell::Status parse_tiff_tags(const TiffDirectory& dir, TiffImageInfo& info, platform::File& input,
                              std::uint64_t file_size);

}  // namespace readers::tiff
