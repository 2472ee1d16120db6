// The encoders of Vidar, ScanGraphics, Anatech, Optigraphics and GTX files.
#include "encoders.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>


namespace reader_test {
namespace {

// Stores v at byte `at` in the chosen byte order, first growing the buffer with zero bytes if it
// ends too soon; append16 and the block layout of scangraphics_file rely on that growth. 0x1234 is
// stored as 12 34 big-endian and as 34 12 little-endian.
void put16(Bytes& b, std::size_t at, std::uint16_t v, bool big_endian) {
  if (b.size() < at + 2) b.resize(at + 2, 0);
  b[at] = static_cast<std::uint8_t>(big_endian ? v >> 8 : v);
  b[at + 1] = static_cast<std::uint8_t>(big_endian ? v : v >> 8);
}

void put32(Bytes& b, std::size_t at, std::uint32_t v, bool big_endian) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  for (int i = 0; i < 4; ++i) {
    int shift = big_endian ? 24 - 8 * i : 8 * i;
    b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> shift);
  }
}

// Fills the whole field: longer text is cut, shorter text is padded with zeros, and text that
// fills the field leaves no terminating zero. Unlike put16 it does not grow the buffer, so the
// field must already lie inside it.
void put_text(Bytes& b, std::size_t at, const std::string& text, std::size_t field) {
  for (std::size_t i = 0; i < field; ++i) b[at + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
}

void append16(Bytes& b, std::uint16_t v, bool big_endian) { put16(b, b.size(), v, big_endian); }

// Groups of equal items: (kind, first index, count), no group longer than `max_count`.
template <typename Kind>
std::vector<std::tuple<int, std::size_t, std::size_t>> groups(std::size_t n, Kind kind, std::size_t max_count) {
  // Kinds 1 1 1 0 with max_count 2 give (1, 0, 2), (1, 2, 1), (0, 3, 1): a group that is too long
  // goes on in another of the same kind. No items give no groups.
  std::vector<std::tuple<int, std::size_t, std::size_t>> out;
  std::size_t i = 0;
  while (i < n) {
    int k = kind(i);
    std::size_t j = i + 1;
    while (j < n && j - i < max_count && kind(j) == k) ++j;
    out.emplace_back(k, i, j - i);
    i = j;
  }
  return out;
}

}  // namespace

// ---- Vidar ----

Bytes encode_vidar(const Raster& raster, const VidarOptions& o) {
  if (raster.width % 8 != 0) throw std::invalid_argument("Vidar lines are whole bytes");
  const std::size_t bytes_per_line = static_cast<std::size_t>(raster.width) / 8;
  Bytes file(128, 0);
  put16(file, 6, static_cast<std::uint16_t>(bytes_per_line), false);
  put_text(file, 8, o.name, 22);
  file[30] = o.coding;
  if (o.variant == 1) {
    put16(file, 4, static_cast<std::uint16_t>(raster.lines), false);
    // These two marks tell variant 1 apart: the word takes the place of the resolution, and byte
    // 36 alone would also fit variant 2.
    put16(file, 32, 0xAAAA, false);
    file[36] = 0xAA;
  } else {
    int per_band = o.lines_per_band;
    // The line count is per_band * (bands - 1) + last. 250 lines at 100 per band give 3 bands with
    // 50 in the last; 200 lines give 2 bands with a full last one. An empty raster still gets one
    // band, with 0 lines in it.
    int bands = raster.lines == 0 ? 1 : (raster.lines + per_band - 1) / per_band;
    int last = raster.lines - per_band * (bands - 1);
    put16(file, 4, static_cast<std::uint16_t>(bands), false);
    file[31] = static_cast<std::uint8_t>(per_band);
    file[35] = static_cast<std::uint8_t>(last);
    put16(file, 32, o.resolution, false);
    file[36] = o.variant == 2 ? 0xAA : 0x55;
  }
  const std::size_t max_count = static_cast<std::size_t>(o.max_count);
  // Writes one code: the op in the top 3 bits, then the count in 5 bits, or in 13 bits over two
  // bytes. A count of 300 with long op 1 becomes 0x21 0x2C. Since 13 bits end at 8191, max_count
  // may not be larger.
  auto code = [&](std::uint8_t short_op, std::uint8_t long_op, std::size_t count) {
    if (count < 32 && !o.long_forms) {
      file.push_back(static_cast<std::uint8_t>(short_op << 5 | count));
    } else {
      file.push_back(static_cast<std::uint8_t>(long_op << 5 | count >> 8));
      file.push_back(static_cast<std::uint8_t>(count));
    }
  };
  for (int y = 0; y < raster.lines; ++y) {
    // A line byte: the foreground pixels are 0 bits.
    std::vector<std::uint8_t> line(bytes_per_line);
    for (std::size_t i = 0; i < bytes_per_line; ++i) {
      std::uint8_t v = 0xFF;
      for (int bit = 0; bit < 8; ++bit)
        if (raster.at(static_cast<int>(8 * i) + bit, y)) v = static_cast<std::uint8_t>(v & ~(0x80 >> bit));
      line[i] = v;
    }
    // Whole foreground bytes (0x00) and whole background bytes (0xFF) become runs; a byte with
    // both colours can only be a literal.
    auto kind = [&](std::size_t i) {
      if (o.literals_only) return 2;
      return line[i] == 0x00 ? 0 : line[i] == 0xFF ? 1 : 2;
    };
    for (auto [k, first, count] : groups(bytes_per_line, kind, max_count)) {
      if (k == 0) {
        code(0, 1, count);
      } else if (k == 1) {
        code(6, 7, count);
      } else {
        // The count of a literal is in bytes, and exactly that many line bytes must follow the
        // code.
        code(4, 5, count);
        file.insert(file.end(), line.begin() + static_cast<std::ptrdiff_t>(first),
                    line.begin() + static_cast<std::ptrdiff_t>(first + count));
      }
    }
  }
  return file;
}

// ---- ScanGraphics ----

Bytes scangraphics_file(const std::vector<std::uint16_t>& data_words, std::uint16_t lines, std::uint16_t width,
                        const ScanGraphicsOptions& o) {
  const bool be = o.big_endian;
  Bytes file(42, 0);
  put16(file, 2, o.resolution, be);
  put16(file, 6, lines, be);
  put16(file, 10, width, be);
  // The same two values that encode_scangraphics writes into the data as line marker and end code.
  put16(file, 12, 0xFFFF, be);
  put16(file, 14, 0xFFFE, be);
  put16(file, 16, o.first_block, be);
  put16(file, 18, o.first_word, be);
  put16(file, 22, o.coding, be);
  std::size_t block_start = (static_cast<std::size_t>(o.first_block) - 1) * 512;
  // Writing word 1 of the first block also fills the gap between the header and that block with
  // zeros.
  put16(file, block_start, static_cast<std::uint16_t>(o.leading_empty), be);
  std::size_t word = o.first_word;  // counted from 1
  for (std::uint16_t w : data_words) {
    // A block holds 256 words. The next one is opened only when there is a word to put into it, so
    // data ending exactly at word 256 leaves no empty block behind. Words 1 and 2 of a later block
    // are filler, and its data starts at word 3.
    if (word > 256) {
      block_start += 512;
      put16(file, block_start, o.block_filler, be);
      put16(file, block_start + 2, o.block_filler, be);
      word = 3;
    }
    put16(file, block_start + 2 * (word - 1), w, be);
    ++word;
  }
  return file;
}

Bytes encode_scangraphics(const Raster& raster, const ScanGraphicsOptions& o) {
  std::vector<std::uint16_t> words;
  // The leading lines are left to the count in the first block and get no marker here, so any
  // pixels in them are not written.
  for (int y = std::max<int>(o.leading_empty, 0); y < raster.lines; ++y) {
    if (o.skip_empty_lines && raster.row_empty(y)) continue;
    for (auto [x0, x1] : raster.runs(y)) {
      words.push_back(static_cast<std::uint16_t>(x0));
      words.push_back(static_cast<std::uint16_t>(x1));
    }
    words.push_back(0xFFFF);
    words.push_back(static_cast<std::uint16_t>(y + 1));
  }
  if (o.end_code) words.push_back(0xFFFE);
  std::uint16_t lines = o.header_lines == 0xFFFF ? static_cast<std::uint16_t>(raster.lines) : o.header_lines;
  return scangraphics_file(words, lines, static_cast<std::uint16_t>(raster.width), o);
}

// ---- Anatech ----

Bytes anatech_file(const std::vector<std::uint16_t>& data_words, const AnatechOptions& o, std::uint32_t width,
                   std::uint32_t lines) {
  const bool be = o.big_endian;
  Bytes file(512, 0);
  file[0] = '.', file[1] = 'v', file[2] = 'e', file[3] = 'c';
  put32(file, 4, 1, be);
  put_text(file, 12, o.date, 10);
  // The time field ends at byte 72, exactly where the x start is stored.
  put_text(file, 22, o.time, 50);
  put32(file, 72, o.x_start, be);
  // The end values are start plus size, one past the last column or line: start 100 and width 64
  // give 164.
  put32(file, 76, o.x_start + width, be);
  put32(file, 84, o.y_start, be);
  put32(file, 88, o.y_start + lines, be);
  put32(file, 144, static_cast<std::uint32_t>(o.x_resolution), be);
  put32(file, 148, static_cast<std::uint32_t>(o.y_resolution), be);
  for (std::uint16_t w : data_words) append16(file, w, be);
  return file;
}

Bytes encode_anatech(const Raster& raster, const AnatechOptions& o) {
  std::vector<std::uint16_t> words;
  for (int y = 0; y < raster.lines; ++y) {
    for (auto [x0, x1] : raster.runs(y)) {
      // Columns are stored relative to the same origin as the header's x start, so pixel 0 is 100
      // by default. The sum has to fit in 16 bits and stay below 0xFFF0, the word that begins a
      // code.
      words.push_back(static_cast<std::uint16_t>(o.x_start + static_cast<std::uint32_t>(x0)));
      words.push_back(static_cast<std::uint16_t>(o.x_start + static_cast<std::uint32_t>(x1)));
    }
    // The line end is this pair, written for an empty line too; the end of the data differs from
    // it only in the second word.
    words.push_back(0xFFF0);
    words.push_back(0xFFF0);
  }
  if (o.end_code) {
    words.push_back(0xFFF0);
    words.push_back(0xFFF2);
  }
  std::uint32_t lines = o.header_lines < 0 ? static_cast<std::uint32_t>(raster.lines)
                                           : static_cast<std::uint32_t>(o.header_lines);
  return anatech_file(words, o, static_cast<std::uint32_t>(raster.width), lines);
}

// ---- Optigraphics ----

Bytes optigraphics_file(const std::vector<std::uint16_t>& code_words, std::uint16_t header_lines, std::uint16_t width,
                        std::uint16_t resolution) {
  Bytes file(1024, 0);
  put16(file, 4, header_lines, true);
  put16(file, 6, width, true);
  put16(file, 54, resolution, true);
  for (std::uint16_t w : code_words) append16(file, w, true);
  return file;
}

Bytes encode_optigraphics(const Raster& raster, const OptigraphicsOptions& o) {
  std::vector<std::uint16_t> codes;
  // Puts a no-op in front of every code but the first. Literal pixel words bypass this function,
  // because a 0x0000 among them would count as 16 background pixels.
  auto emit = [&](std::uint16_t w) {
    if (o.no_ops && !codes.empty()) codes.push_back(0x0000);
    codes.push_back(w);
  };
  // The stream opens with a dummy line ahead of the raster: just a line end, or 16 foreground
  // pixels (op 2, count 1) and a line end.
  if (o.dummy_pixels) emit(0x2001);
  emit(0x7000);
  // A width that is not a multiple of 16 gets a last word padded with 0 bits. A full line of 20
  // pixels is thus 0xFFFF 0xF000, coded as 0x2001, 0x3001, 0xF000, 0x7000.
  const std::size_t words_per_line = (static_cast<std::size_t>(raster.width) + 15) / 16;
  for (int y = 0; y < raster.lines; ++y) {
    std::vector<std::uint16_t> line(words_per_line, 0);
    for (int x = 0; x < raster.width; ++x)
      if (raster.at(x, y)) line[static_cast<std::size_t>(x) / 16] |= static_cast<std::uint16_t>(0x8000u >> (x % 16));
    auto kind = [&](std::size_t i) {
      if (o.literals_only) return 3;
      return line[i] == 0 ? 1 : line[i] == 0xFFFF ? 2 : 3;
    };
    for (auto [k, first, count] : groups(words_per_line, kind, static_cast<std::size_t>(o.max_count))) {
      // The kind doubles as the op in the top 4 bits, which leaves 12 bits for the count, at most
      // 4095.
      emit(static_cast<std::uint16_t>(k << 12 | count));
      if (k == 3)
        for (std::size_t i = first; i < first + count; ++i) codes.push_back(line[i]);
    }
    emit(0x7000);
  }
  if (o.end_code) emit(0x5000);
  // The header's line count includes the dummy line.
  return optigraphics_file(codes, static_cast<std::uint16_t>(raster.lines + 1),
                           static_cast<std::uint16_t>(raster.width), o.resolution);
}

// ---- GTX ----

Bytes encode_gtx(const Raster& raster, const GtxOptions& o) {
  Bytes data = encode_mh(raster, o.byte_aligned);
  if (o.reverse_bits)
    for (auto& b : data) {
      // Mirrors the byte, so that 0x35 becomes 0xAC.
      std::uint8_t r = 0;
      for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) r = static_cast<std::uint8_t>(r | (0x80 >> i));
      b = r;
    }
  Bytes file(70 + o.data_gap, 0);
  file[4] = o.compression;
  file[6] = o.byte6;
  // Where the data starts, counted from the start of the file. It must match the size of the
  // buffer above, as the data is appended directly behind it.
  put32(file, 10, 70 + o.data_gap, true);
  put32(file, 14, o.data_length < 0 ? static_cast<std::uint32_t>(data.size()) : static_cast<std::uint32_t>(o.data_length),
        true);
  put32(file, 18, static_cast<std::uint32_t>(o.x_resolution), true);
  put32(file, 22, static_cast<std::uint32_t>(o.y_resolution), true);
  // The overrides for lines, width and length change the header alone; the coded data still
  // describes the whole raster.
  put32(file, 26, o.header_lines < 0 ? static_cast<std::uint32_t>(raster.lines) : static_cast<std::uint32_t>(o.header_lines),
        true);
  put32(file, 30, o.header_width < 0 ? static_cast<std::uint32_t>(raster.width) : static_cast<std::uint32_t>(o.header_width),
        true);
  // The raster header begins at file byte 10, so its bytes 43 and 44 are file bytes 53 and 54.
  file[10 + 43] = o.byte_aligned ? 0 : 1;
  file[10 + 44] = o.reverse_bits ? 1 : 0;
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

}  // namespace reader_test
