/*
 * Builds scanner files in memory from a Raster, as known input for the readers under test. Each
 * encode function writes its format's header, if there is one, and then codes the rows from top to
 * bottom, with options choosing among the variants a reader must accept. The header, record and
 * chunk builders can be used alone for hand-made streams. Byte order matters throughout: the
 * CAD/camera numbers are written high byte first, the others low byte first.
 */
#include "encoders.h"

#include <cstring>
#include <stdexcept>

#include "t4_codes.h"

namespace reader_test {
namespace {

// Overwrites two bytes that must already exist, which suits headers of fixed size; the push
// functions lengthen the buffer instead.
void put_le16(Bytes& b, std::size_t at, unsigned v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Keeps the low 16 bits only, so a length above 65535 would wrap without notice.
void push_le16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void push_be16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}
void append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

// The row packed most significant bit first; `one_is_foreground` picks the bit of a
// foreground pixel; bits beyond the row (up to `bytes` bytes) are `pad`.
Bytes pack_row(const Row& row, std::size_t bytes, bool one_is_foreground, std::uint8_t pad = 0) {
  Bytes out(bytes, 0);
  for (std::size_t x = 0; x < 8 * bytes; ++x) {
    bool bit;
    if (x < row.size()) {
      // Equality covers both polarities: with one_is_foreground false, a background pixel gives
      // the 1 bit.
      bit = row[x] == one_is_foreground;
    } else {
      // Padding takes the bit at the same position within `pad`, whatever the polarity. A 12-pixel
      // row in two bytes with pad 0x0F ends in four 1 bits.
      bit = ((pad >> (7 - x % 8)) & 1) != 0;
    }
    // Column 9 sets 0x40 in byte 1.
    if (bit) out[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------- Eyestar

Bytes eyestar_header(std::uint16_t lines, std::uint16_t width) {
  Bytes header(256, 0);
  // Exactly 19 characters without a terminator, since the next field starts at byte 19.
  std::memcpy(header.data(), "MICROTEK SCANNER300", 19);
  std::memcpy(header.data() + 19, "xyzzy", 5);
  header[24] = 1;
  put_le16(header, 25, lines);
  put_le16(header, 27, width);
  // The unused rest holds changing non-zero bytes, so a reader cannot count on zeros there.
  // Products wrap at 256: byte 29 is 377 - 256 = 121.
  for (std::size_t i = 29; i < 256; ++i) header[i] = static_cast<std::uint8_t>(i * 13);
  return header;
}

Bytes eyestar_coded_record(const std::string& bits) {
  BitString s;
  s.append(bits);
  Bytes data = s.bytes();
  Bytes record{0x20};
  // The length counts the packed bytes, not the code bits, and leaves out the flag and itself.
  push_le16(record, static_cast<unsigned>(data.size()));
  append(record, data);
  return record;
}

// Same frame as a coded record, but flag 0x00 marks the data as plain pixels.
Bytes eyestar_bitmap_record(const Bytes& data) {
  Bytes record{0x00};
  push_le16(record, static_cast<unsigned>(data.size()));
  append(record, data);
  return record;
}

Bytes encode_eyestar(const Raster& raster, const EyestarOptions& options) {
  Bytes file = eyestar_header(static_cast<std::uint16_t>(raster.lines), static_cast<std::uint16_t>(raster.width));
  for (int r = 0; r < raster.lines; ++r) {
    // Mixed files code rows 0, 2, 4 and so on, and store the odd ones as bitmaps.
    const bool coded = options.lines == EyestarLines::coded || (options.lines == EyestarLines::mixed && r % 2 == 0);
    Bytes record;
    if (coded) {
      BitString bits;
      append_row_codes(bits, raster.row(r));
      if (options.end_with_eol) bits.append(T4_EOL);
      record = eyestar_coded_record(bits.bits());
    } else {
      record = eyestar_bitmap_record(pack_row(raster.row(r), (raster.width + 7u) / 8u, true));
    }
    // Bit 0x20 is masked out of the extra flags because it says how the data is stored. With 0xFF
    // as extra flags, a bitmap record gets 0xDF and a coded one 0xFF.
    record[0] = static_cast<std::uint8_t>(record[0] | (options.other_flag_bits & ~0x20u));
    append(file, record);
  }
  return file;
}

// --------------------------------------------------------------------------------- Datacopy

std::int16_t datacopy_bytes_per_line(std::uint16_t width) { return static_cast<std::int16_t>((width + 7) / 8); }

// Negative values are stored in two's complement, so -1 becomes FF FF.
Bytes datacopy_short_header(std::int16_t top, std::int16_t left, std::int16_t lines, std::int16_t bytes_per_line) {
  Bytes header(8, 0);
  put_le16(header, 0, static_cast<std::uint16_t>(top));
  put_le16(header, 2, static_cast<std::uint16_t>(left));
  put_le16(header, 4, static_cast<std::uint16_t>(lines));
  put_le16(header, 6, static_cast<std::uint16_t>(bytes_per_line));
  return header;
}

Bytes datacopy_long_header(std::int16_t top, std::int16_t left, std::int16_t lines, std::int16_t bytes_per_line,
                           std::int16_t compression, std::int16_t word12, std::int16_t word14, std::int16_t version,
                           std::int16_t word18, std::int16_t word20, const std::string& name) {
  Bytes header(512, 0);
  // Stands where the short header has its top line, so a short header with top line -1 would begin
  // with the same two bytes.
  put_le16(header, 0, 0xFFFF);
  const std::int16_t words[] = {top, left, lines, bytes_per_line, compression, word12, word14, version, word18, word20};
  // The ten words fill bytes 2 to 21; the pattern below starts right after them.
  for (std::size_t i = 0; i < std::size(words); ++i) put_le16(header, 2 + 2 * i, static_cast<std::uint16_t>(words[i]));
  for (std::size_t i = 22; i < 256; ++i) header[i] = static_cast<std::uint8_t>(i * 7);
  // A name is cut at 256 bytes. A shorter one is followed by zeros, but one of full length has no
  // terminator.
  std::memcpy(header.data() + 256, name.data(), std::min<std::size_t>(name.size(), 256));
  return header;
}

Bytes datacopy_chunk(const std::string& bits) {
  BitString s;
  s.append(bits);
  while (s.bit_count() % 16 != 0) s.append("0");
  Bytes stream = s.bytes();
  Bytes chunk;
  // The count includes its own two bytes: 20 code bits are padded to 32, which makes 4 bytes and a
  // count of 6.
  push_le16(chunk, static_cast<unsigned>(stream.size() + 2));
  // Stepping by pairs relies on the padding to whole 16-bit words above; without it, stream[i + 1]
  // could lie past the end.
  for (std::size_t i = 0; i < stream.size(); i += 2) {
    chunk.push_back(stream[i + 1]);  // the low byte of the word holds the later bits
    chunk.push_back(stream[i]);
  }
  return chunk;
}

Bytes encode_datacopy(const Raster& raster, const DatacopyOptions& options) {
  const std::int16_t lines = static_cast<std::int16_t>(raster.lines);
  const std::int16_t bpl = datacopy_bytes_per_line(static_cast<std::uint16_t>(raster.width));
  Bytes file;
  if (!options.long_form) {
    file = datacopy_short_header(options.top_line, options.left_byte, lines, bpl);
  } else {
    const auto width = static_cast<std::int16_t>(raster.width);
    // The long header gives the left edge in pixels as well: byte 3 is pixel 24.
    const auto left_pixel = static_cast<std::int16_t>(8 * options.left_byte);
    std::int16_t w12 = 0, w14 = 0, w18 = 0, w20 = 0;
    // The meaning of words 12 and 14 depends on the version. Version 0 has width and resolution
    // there, later ones left edge and width, and words 18 and 20 are filled in only from version
    // 14 on.
    if (options.version == 0) {
      w12 = width;
      w14 = options.resolution;
    } else if (options.version < 14) {
      w12 = left_pixel;
      w14 = width;  // also the resolution for these versions
    } else {
      w12 = left_pixel;
      w14 = width;
      w18 = options.resolution;
      w20 = options.image_type;
    }
    file = datacopy_long_header(options.top_line, options.left_byte, lines, bpl, options.coded ? 1 : 0, w12, w14,
                                options.version, w18, w20, options.name);
  }
  for (int y = 0; y < raster.lines; ++y) {
    const Row row = raster.row(y);
    // Stored lines hold white as 1 bits; pixels beyond the width are the pad bits.
    if (!options.coded || !options.long_form) {
      // Short-form files take this path even when coding is asked for, as their header has no
      // compression word.
      append(file, pack_row(row, static_cast<std::size_t>(bpl), false, options.pad_bits));
      continue;
    }
    // A coded row is cut into pieces of at most 216 bytes, or 1728 pixels, each with its own count
    // and end-of-line code. A row of 250 bytes gives pieces of 216 and 34.
    for (std::size_t chunk_start = 0; chunk_start < static_cast<std::size_t>(bpl); chunk_start += 216) {
      const std::size_t share_bytes = std::min<std::size_t>(216, static_cast<std::size_t>(bpl) - chunk_start);
      // Codes cover whole bytes: a width of 100 takes 13 bytes, so 104 pixels are coded and the
      // last 4 are white.
      Row share(8 * share_bytes, false);  // beyond the width: white
      for (std::size_t x = 0; x < share.size(); ++x) {
        const std::size_t column = 8 * chunk_start + x;
        share[x] = column < row.size() && row[column];
      }
      BitString bits;
      append_row_codes(bits, share);
      bits.append(T4_EOL);
      append(file, datacopy_chunk(bits.bits()));
    }
  }
  return file;
}

// ------------------------------------------------------------------------------- CAD/camera

Bytes camera_header(std::uint16_t width, std::uint16_t lines, std::uint8_t compression, const std::string& text) {
  Bytes header(38, 0);
  // Text beyond 28 bytes is cut, because the width follows at byte 28.
  std::memcpy(header.data(), text.data(), std::min<std::size_t>(text.size(), 28));
  header[28] = static_cast<std::uint8_t>(width >> 8);
  header[29] = static_cast<std::uint8_t>(width);
  header[30] = static_cast<std::uint8_t>(lines >> 8);
  header[31] = static_cast<std::uint8_t>(lines);
  header[32] = 0x12;
  header[33] = 0x34;
  header[35] = compression;
  return header;
}

Bytes encode_camera(const Raster& raster, const CameraOptions& options) {
  // 0xFFFF stands for the raster's own line count. Another value lets the header disagree with the
  // data, since the loop below still writes each row.
  const std::uint16_t lines =
      options.header_lines == 0xFFFF ? static_cast<std::uint16_t>(raster.lines) : options.header_lines;
  Bytes file = camera_header(static_cast<std::uint16_t>(raster.width), lines, options.compression);
  const std::size_t bytes = (raster.width + 7u) / 8u;
  for (int y = 0; y < raster.lines; ++y) {
    const Row row = raster.row(y);
    const Bytes packed = pack_row(row, bytes, true);
    std::size_t i = 0;
    // Splits the packed row into stretches of 0x00, of 0xFF, and of other bytes. Each stretch has
    // at least one byte, so the loop advances and no zero count is written.
    while (i < packed.size()) {
      const std::uint8_t b = packed[i];
      std::size_t j = i;
      if (b == 0x00 || b == 0xFF) {
        while (j < packed.size() && packed[j] == b) ++j;
        std::size_t n = j - i;
        // The short form keeps the count in the low six bits, hence the limit of 63. Five 0xFF
        // bytes become 0x45, while 64 of them become 01 00 40.
        if (options.long_operations || n > 63) {
          file.push_back(b == 0xFF ? 0x01 : 0x02);
          push_be16(file, static_cast<unsigned>(n));
        } else {
          file.push_back(static_cast<std::uint8_t>((b == 0xFF ? 0x40 : 0x80) | n));
        }
      } else {
        while (j < packed.size() && packed[j] != 0x00 && packed[j] != 0xFF) ++j;
        std::size_t n = j - i;
        if (options.long_operations || n > 63) {
          file.push_back(0x03);
          push_be16(file, static_cast<unsigned>(n));
        } else {
          // Three mixed bytes become 0xC3 followed by the bytes themselves.
          file.push_back(static_cast<std::uint8_t>(0xC0 | n));
        }
        file.insert(file.end(), packed.begin() + static_cast<long>(i), packed.begin() + static_cast<long>(j));
      }
      i = j;
    }
    file.push_back(0x04);
  }
  // Written once after the last row, and also for a raster without rows.
  file.push_back(0x05);
  return file;
}

// -------------------------------------------------------------------------------------- PCK

Bytes pck_record(const Bytes& data) {
  Bytes record{0x82};
  push_le16(record, static_cast<unsigned>(data.size()));
  append(record, data);
  // The closing 'V' is not part of the stored length.
  record.push_back('V');
  return record;
}

namespace {
void push_entry(Bytes& data, unsigned entry, bool escape) {
  // 0xFF introduces a 16-bit entry, so 255 itself cannot be a single byte: 254 is FE, 255 is FF FF
  // 00 and 300 is FF 2C 01. `escape` forces the long form on small values, as 5 becomes FF 05 00.
  if (entry < 255 && !escape) {
    data.push_back(static_cast<std::uint8_t>(entry));
  } else {
    data.push_back(0xFF);
    push_le16(data, entry);
  }
}
}  // namespace

Bytes pck_entries(std::initializer_list<unsigned> entries, std::uint8_t final_byte, bool escape_all) {
  Bytes data;
  for (unsigned e : entries) push_entry(data, e, escape_all);
  data.push_back(final_byte);
  return data;
}

Bytes encode_pck(const Raster& raster, const PckOptions& options) {
  Bytes file;
  for (int y = 0; y < raster.lines; ++y) {
    const Row row = raster.row(y);
    // Run lengths: background, foreground, background, ... from the left edge.
    std::vector<unsigned> lengths;
    // Rows count as starting with background, so a row that opens with foreground gets a first
    // length of 0: two foreground pixels and one background give 0, 2, 1.
    bool foreground = false;
    unsigned length = 0;
    for (bool pixel : row) {
      if (pixel != foreground) {
        lengths.push_back(length);
        foreground = pixel;
        length = 0;
      }
      ++length;
    }
    // The last run has no colour change after it and must be added here. It also ensures that
    // lengths[0] exists for an empty row.
    lengths.push_back(length);
    Bytes data;
    const unsigned first_background = lengths[0];
    // A record opens with two background entries that add up to the first run. A run of 7 is
    // written as 3 and 4 when split, otherwise as 0 and 7.
    if (options.split_first_background) {
      push_entry(data, first_background / 2, options.escape_every_entry);
      push_entry(data, first_background - first_background / 2, options.escape_every_entry);
    } else {
      push_entry(data, 0, options.escape_every_entry);
      push_entry(data, first_background, options.escape_every_entry);
    }
    // Starts at 1 because the first background run is already written.
    for (std::size_t k = 1; k < lengths.size(); ++k) push_entry(data, lengths[k], options.escape_every_entry);
    data.push_back(0x00);  // the final byte, not a run length
    append(file, pck_record(data));
  }
  return file;
}

}  // namespace reader_test
