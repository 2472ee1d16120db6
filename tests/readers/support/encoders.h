// Test-only encoders of the four scanner formats, written from their format descriptions:
// each turns a raster into a file the matching reader must convert back into the same
// pixels.
#pragma once

#include <cstdint>
#include <string>

#include "raster.h"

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

}  // namespace reader_test
