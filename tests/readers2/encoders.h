// Test-only writers of the five scanner formats, each written from its format description:
// a raster in, the bytes of a file out. Options choose the variants, byte orders and code
// forms a format has, so that round trips reach every path of its reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raster.h"

namespace readers2_test {

// Vidar RLE: 128-byte header, byte codes; foreground pixels are the 0-pixels. The raster
// width must be a multiple of 8 (a line is 8 x bytes per line pixels).
struct VidarOptions {
  int variant = 3;                 // 1: line count in the header; 2, 3: banded
  int lines_per_band = 100;        // 1..255 (variants 2, 3)
  std::uint16_t resolution = 300;  // variants 2, 3
  std::uint8_t coding = 1;
  std::string name = "SHEET-1";
  bool literals_only = false;      // every byte as a literal, no run codes
  bool long_forms = false;         // two-byte forms even for counts below 32
  int max_count = 8191;            // longest count of one code (splits longer ones)
};
Bytes encode_vidar(const Raster& raster, const VidarOptions& options = {});

// ScanGraphics RLE: 42-byte header, 512-byte blocks of words, transitions and numbered
// line markers.
struct ScanGraphicsOptions {
  bool big_endian = false;
  std::uint16_t resolution = 400;
  std::uint16_t first_block = 2;   // counted from 1
  std::uint16_t first_word = 3;    // counted from 1, within the first block
  std::int16_t leading_empty = 0;  // leading empty-line count (word 1 of the first block)
  bool skip_empty_lines = false;   // no marker for an empty line: the numbers jump
  bool end_code = true;
  std::uint16_t coding = 0x0100;
  std::uint16_t header_lines = 0xFFFF;  // 0xFFFF: the raster's line count
  std::uint16_t block_filler = 0xFFFE;  // what words 1 and 2 of later blocks hold
};
Bytes encode_scangraphics(const Raster& raster, const ScanGraphicsOptions& options = {});
// The data words alone, laid into blocks behind a header (for hand-made streams).
Bytes scangraphics_file(const std::vector<std::uint16_t>& data_words, std::uint16_t lines, std::uint16_t width,
                        const ScanGraphicsOptions& options = {});

// Anatech: 512-byte header, then transition columns and two-word codes.
struct AnatechOptions {
  bool big_endian = false;
  std::uint32_t x_start = 100;
  std::uint32_t y_start = 50;
  std::int32_t x_resolution = 400;
  std::int32_t y_resolution = 400;
  std::int64_t header_lines = -1;  // -1: the raster's line count (y end - y start)
  std::string date = "06/14/91";
  std::string time = "14:02:33";
  bool end_code = true;
};
Bytes encode_anatech(const Raster& raster, const AnatechOptions& options = {});
Bytes anatech_file(const std::vector<std::uint16_t>& data_words, const AnatechOptions& options,
                   std::uint32_t width, std::uint32_t lines);

// Optigraphics run-length: 1024-byte big-endian header area, 16-bit code words.
struct OptigraphicsOptions {
  std::uint16_t resolution = 300;
  bool literals_only = false;     // every 16 pixels as a literal word
  int max_count = 4095;           // longest count of one code
  bool end_code = true;           // op 5 after the last line
  bool dummy_pixels = false;      // the dummy line carries pixels
  bool no_ops = false;            // op 0 between the codes
};
Bytes encode_optigraphics(const Raster& raster, const OptigraphicsOptions& options = {});
Bytes optigraphics_file(const std::vector<std::uint16_t>& code_words, std::uint16_t header_lines,
                        std::uint16_t width, std::uint16_t resolution = 300);

// GTX raster: 70-byte header, T.4 Modified Huffman data of all lines; black (1) is the
// foreground.
struct GtxOptions {
  std::uint8_t compression = 1;
  std::uint8_t byte6 = 3;
  bool byte_aligned = true;       // byte 43 of the raster header is 0
  bool reverse_bits = false;      // byte 44
  std::int32_t x_resolution = 3000;  // tenths of a dot per inch
  std::int32_t y_resolution = 3000;
  std::uint32_t data_gap = 0;     // bytes between the header and the data
  std::int64_t header_lines = -1;
  std::int64_t header_width = -1;
  std::int64_t data_length = -1;  // -1: the coded length
};
// The Modified Huffman codes of the raster's lines, white run first, most significant bit
// first, each line padded to a byte boundary when `byte_aligned`.
Bytes encode_mh(const Raster& raster, bool byte_aligned);
Bytes encode_gtx(const Raster& raster, const GtxOptions& options = {});

}  // namespace readers2_test
