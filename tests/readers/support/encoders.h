// Test-only encoders of the nine scanner formats, written from their format descriptions:
// each turns a raster into a file the matching reader must convert back into the same
// pixels. Options choose the variants, byte orders and code forms a format has, so that
// round trips reach every path of its reader. (Eyestar, Datacopy, camera image and PCK in
// encoders.cpp; Vidar, ScanGraphics, Anatech, Optigraphics and GTX in scanner_encoders.cpp.)
#pragma once

#include <cstdint>
#include <string>

#include "reader_test.h"

namespace reader_test {

// --- Eyestar: 256-byte header, then per line a flags byte, a length word and the data.
enum class EyestarLines { coded, bitmap, mixed };
struct EyestarOptions {
  EyestarLines lines = EyestarLines::coded;
  bool end_with_eol = false;          // an EOL code after each coded line
  std::uint8_t other_flag_bits = 0;   // bits besides 0x20 set in every flags byte
};
Bytes eyestar_header(std::uint16_t lines, std::uint16_t width);
Bytes eyestar_coded_record(const std::string& bits);  // one coded line record of these bits
Bytes eyestar_bitmap_record(const Bytes& data);
Bytes encode_eyestar(const Raster& raster, const EyestarOptions& options = {});

// --- Datacopy: short (8-byte) or long (512-byte) header, then plain or coded lines. The
// short form stores whole bytes: a width that is not a multiple of 8 comes back as
// 8 x bytes per line, its last columns holding the pad bits.
struct DatacopyOptions {
  bool long_form = false;
  std::int16_t version = 14;     // long form only
  bool coded = false;            // long form only: compression 1
  std::int16_t top_line = 0;
  std::int16_t left_byte = 0;
  std::int16_t resolution = 300;  // versions 0 and 14 and above
  std::int16_t image_type = 0;
  std::string name;
  std::uint8_t pad_bits = 0x00;   // the bits beyond the width in each stored line
};
// The bytes per line a raster of this width is stored with.
std::int16_t datacopy_bytes_per_line(std::uint16_t width);
Bytes datacopy_short_header(std::int16_t top, std::int16_t left, std::int16_t lines, std::int16_t bytes_per_line);
Bytes datacopy_long_header(std::int16_t top, std::int16_t left, std::int16_t lines, std::int16_t bytes_per_line,
                           std::int16_t compression, std::int16_t word12, std::int16_t word14, std::int16_t version,
                           std::int16_t word18, std::int16_t word20, const std::string& name);
// One coded chunk: the length word, then the code bytes of `bits` (padded to whole 16-bit
// words with 0 bits) stored as little-endian words read from their top bit.
Bytes datacopy_chunk(const std::string& bits);
Bytes encode_datacopy(const Raster& raster, const DatacopyOptions& options = {});

// --- CAD/camera: 38-byte header, then a stream of run, literal and line-end operations.
struct CameraOptions {
  std::uint8_t compression = 2;
  bool long_operations = false;   // 0x01/0x02/0x03 with 16-bit counts instead of one-byte forms
  std::uint16_t header_lines = 0xFFFF;  // 0xFFFF: the raster's own line count
};
Bytes camera_header(std::uint16_t width, std::uint16_t lines, std::uint8_t compression = 2,
                    const std::string& text = "CAD/camera image 1.0\n");
Bytes encode_camera(const Raster& raster, const CameraOptions& options = {});

// --- PCK: no header; per line 0x82, a length word, run-length entries, a final byte, 'V'.
struct PckOptions {
  bool split_first_background = true;  // spread the leading background over two entries
  bool escape_every_entry = false;     // write every entry in the three-byte form
};
Bytes pck_record(const Bytes& data);  // start byte, length, data, end byte
Bytes pck_entries(std::initializer_list<unsigned> entries, std::uint8_t final_byte = 0, bool escape_all = false);
Bytes encode_pck(const Raster& raster, const PckOptions& options = {});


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
Bytes encode_gtx(const Raster& raster, const GtxOptions& options = {});

}  // namespace reader_test
