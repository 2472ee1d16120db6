// A Modified Huffman coded image in an input file, as the TIFF and GTX readers convert it:
// strips of coded lines to QMV line records, through the CCITT decoder.
//
// convert_mh_image is the whole sequence: it checks the layout against the input file,
// creates the QMV output through the word file, writes the two header words, decodes every
// strip, flushes and closes. The GTX reader calls it with black as the foreground and its one
// strip (offset and length from its header), which is checked like any other.
//
// Guarantees on bad data: those of the decoder (ccitt/mh_decoder.h); runs are clipped to the
// line, and exactly `length` line records are written on success, each one well-formed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ccitt/t4_tables.h"
#include "platform/file.h"
#include "shell/status.h"

namespace readers::strips {

// One strip of coded lines: where it starts in the file and how many bytes it has.
struct MhStrip {
  std::uint64_t offset = 0;
  std::uint64_t byte_count = 0;
};

// The layout of a Modified Huffman image.
struct MhImage {
  std::uint32_t width = 0;           // pixels per line, 1..65535
  std::uint32_t length = 0;          // lines, 0..65535
  std::uint32_t rows_per_strip = 0;  // lines per strip; 0, or at least `length`: one strip
  std::vector<MhStrip> strips;       // at least as many as the lines need
  bool reverse_bits = false;         // the first bit of each byte is its least significant
  bool byte_aligned_lines = true;    // every coded line starts on a byte boundary
  ccitt::CodeColour foreground = ccitt::CodeColour::black;  // whose runs become QMV runs
};

// The number of strips the lines of `image` fill.
std::uint64_t mh_strips_needed(const MhImage& image);

// The lines of strip `index`: rows_per_strip, the last strip the lines left.
std::uint32_t mh_strip_lines(const MhImage& image, std::uint64_t index);

// Checks the layout before anything is decoded: ERR_IMAGE_TOO_LARGE for a width of 0 or a
// width or length above 65535; ERR_BAD_DATA when there are fewer strips than the lines need;
// ERR_READ_FAILED when a strip reaches past `file_size`. 0 when it can be decoded.
[[nodiscard]] shell::Status check_mh_image(const MhImage& image, std::uint64_t file_size);

// The whole conversion of a Modified Huffman image into the QMV file `output_path`:
// check_mh_image against `file_size` (the input's size, which the caller has already
// queried), the output created through the QMV word file, the header words `length` and
// `width`, `output_opened` (when given; the TIFF reader prints its strip count there), every
// strip decoded with its progress on standard error, flush and close. Returns the first
// failure: a status of check_mh_image (nothing created), of qmv_open, or of the decoding
// (ERR_READ_FAILED, ERR_BAD_CCITT_CODE, ERR_NO_MEMORY, ERR_WRITE_FAILED; the partial output
// is left for the driver to delete).
[[nodiscard]] shell::Status convert_mh_image(platform::File& input, std::uint64_t file_size, const std::string& output_path,
                               const MhImage& image, const std::function<void()>& output_opened = {});

}  // namespace readers::strips
