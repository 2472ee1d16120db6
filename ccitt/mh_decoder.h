// The Modified Huffman (CCITT Group 3 one-dimensional, ITU-T T.4) decoder: strips of coded
// lines in an input file to QMV line records.
//
// Two entry points:
// - convert_mh_image is the whole sequence for a reader whose image is Modified Huffman
//   coded: it checks the layout against the input file, creates the QMV output through the
//   word file, writes the two header words, decodes every strip, flushes and closes. The GTX
//   reader calls it with black as the foreground and its one strip (offset and length from
//   its header), which this function checks against the file size like any other.
// - decode_mh_strips decodes into a line sink that the caller has opened and given its
//   header words. The TIFF reader uses it, with the foreground its PhotometricInterpretation
//   gives, so that it can print its strip count once the output is created.
//
// Guarantees on bad data: reads stay inside each strip's bytes (a code that would need bits
// beyond them is ERR_READ_FAILED); bits that form no code are ERR_BAD_CCITT_CODE; every code
// consumes bits, so decoding always ends; runs are clipped to the line, and when a line's runs
// pass its end the rest of that strip comes out as empty lines (where its next line starts is
// unknown); exactly `length` line records are written on success, each one well-formed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ccitt/t4_tables.h"
#include "platform/file.h"
#include "readers/common/line_sink.h"
#include "shell/status.h"

namespace ccitt {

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
  CodeColour foreground = CodeColour::black;  // the code colour whose runs become QMV runs
};

// The number of strips the lines of `image` fill.
std::uint64_t mh_strips_needed(const MhImage& image);

// The lines of strip `index`: rows_per_strip, the last strip the lines left.
std::uint32_t mh_strip_lines(const MhImage& image, std::uint64_t index);

// Checks the layout before anything is decoded: ERR_IMAGE_TOO_LARGE for a width of 0 or a
// width or length above 65535; ERR_BAD_DATA when there are fewer strips than the lines need;
// ERR_READ_FAILED when a strip reaches past `file_size`. 0 when it can be decoded.
shell::Status check_mh_image(const MhImage& image, std::uint64_t file_size);

// Decodes every strip of `image` from `input`, one line record per line into `sink`, printing
// the progress of each strip on standard error. The layout must have passed check_mh_image.
// 0; ERR_READ_FAILED, ERR_BAD_CCITT_CODE, ERR_NO_MEMORY, or the sink's ERR_WRITE_FAILED.
shell::Status decode_mh_strips(platform::File& input, readers::common::LineSink& sink,
                               const MhImage& image);

// The whole conversion of a Modified Huffman image into the QMV file `output_path`, shared by
// the TIFF and GTX readers: check_mh_image against `file_size` (the input's size, which the
// caller has already queried), the output created through the QMV word file, the header words
// `length` and `width`, `output_opened` (when given; the TIFF reader prints its strip count
// there), decode_mh_strips, flush and close. Returns the first failure: a status of
// check_mh_image (nothing created), of qmv_open, or of the decoding (the partial output is left
// for the driver to delete).
shell::Status convert_mh_image(platform::File& input, std::uint64_t file_size, const std::string& output_path,
                               const MhImage& image, const std::function<void()>& output_opened = {});

}  // namespace ccitt
