/*
 * Reads Group 4 strips out of Morvane and CALS files and has libtiff turn them back into pixels,
 * and also writes bitmaps as QMV bytes, bit text or uncompressed TIFF. A reader checks the file's
 * layout and copies out the strips; the matching decode function then passes them, with its strip
 * height and bit order, to decode_group4. That function wraps them in a temporary TIFF, reads it
 * back and judges success by whether libtiff reported anything. The reports arrive through one
 * process-wide pointer, so two decodes must not overlap.
 */
#include "tools/group4_oracle/group4_oracle.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "test_support.h"

namespace group4_oracle {
namespace {

// libtiff reports through process-wide handlers; ours collect the texts instead of printing.
std::string* collected = nullptr;

// Installed for errors and warnings alike, so a mere warning also ends up in Decoded::messages and
// makes the decode count as failed. vsnprintf cuts a longer message to 1023 characters.
void collect(const char* module, const char* format, va_list args) {
  if (collected == nullptr) return;
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  if (module) collected->append(module).append(": ");
  collected->append(text).append("\n");
}

// Sends libtiff's reports to `sink` for as long as the object lives, then puts the previous
// handlers back. The sink must outlive the object, and two of these must not be alive together,
// because the destructor of either one clears the shared pointer.
struct QuietLibtiff {
  explicit QuietLibtiff(std::string& sink) {
    collected = &sink;
    old_error = TIFFSetErrorHandler(collect);
    old_warning = TIFFSetWarningHandler(collect);
  }
  ~QuietLibtiff() {
    TIFFSetErrorHandler(old_error);
    TIFFSetWarningHandler(old_warning);
    collected = nullptr;
  }
  TIFFErrorHandler old_error;
  TIFFErrorHandler old_warning;
};

// Like the little-endian readers below, this does no bounds check: the caller must know that the
// bytes it reads lie inside the file.
std::uint16_t be16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}
std::uint16_t le16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// Bytes 00 02 01 00 give the words 0x0200 and 0x0001, hence 0x00010200. The cast comes before the
// shift so that a high word of 0x8000 or more does not shift into the sign bit of an int.
std::uint32_t le32(const Bytes& b, std::size_t at) {
  return le16(b, at) | (static_cast<std::uint32_t>(le16(b, at + 2)) << 16);
}

// The trailer has a fixed size and is found by counting back from the end of the file.
constexpr std::size_t TRAILER_BYTES = 344;
constexpr std::size_t TRAILER_ENTRIES_AT = 24;  // 16 bytes each: offset at +8, length at +12
constexpr std::size_t CALS_RECORD_BYTES = 128;

}  // namespace

// Positions are counted from the right edge, so walking the runs backwards gives ascending words.
// On a line of width 10, the runs (2,4) and (7,9) become 2, 1, 3, 6, 8: the run count, then 10-9,
// 10-7, 10-4 and 10-2. An empty line is the single word 0.
std::vector<std::uint16_t> qmv_line_record(const std::vector<std::pair<int, int>>& runs,
                                           int width) {
  std::vector<std::uint16_t> words;
  words.push_back(static_cast<std::uint16_t>(runs.size()));
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
    words.push_back(static_cast<std::uint16_t>(width - it->second));
    words.push_back(static_cast<std::uint16_t>(width - it->first));
  }
  return words;
}

Bytes be_words(const std::vector<std::uint16_t>& words) {
  Bytes bytes;
  bytes.reserve(words.size() * 2);
  for (std::uint16_t w : words) {
    bytes.push_back(static_cast<std::uint8_t>(w >> 8));
    bytes.push_back(static_cast<std::uint8_t>(w));
  }
  return bytes;
}

// The line count comes before the width, the order read_morvane_strips expects too. Both are
// stored in 16 bits, so neither may exceed 65535.
Bytes qmv_file(const Bitmap& bitmap) {
  std::vector<std::uint16_t> words = {static_cast<std::uint16_t>(bitmap.lines),
                                      static_cast<std::uint16_t>(bitmap.width)};
  for (int y = 0; y < bitmap.lines; ++y) {
    std::vector<std::uint16_t> record = qmv_line_record(row_runs(bitmap, y), bitmap.width);
    words.insert(words.end(), record.begin(), record.end());
  }
  return be_words(words);
}

std::string bit_string(const Bytes& bytes) {
  std::string bits;
  for (std::uint8_t b : bytes) {
    for (int i = 7; i >= 0; --i) bits += (b >> i) & 1 ? '1' : '0';
  }
  return bits;
}

bool write_uncompressed_tiff(const Bitmap& bitmap, const std::string& path, float dpi) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (tif == nullptr) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(bitmap.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(bitmap.lines));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 64u);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, dpi);
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, dpi);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(bitmap.width + 7) / 8);
  bool ok = true;
  for (int y = 0; y < bitmap.lines && ok; ++y) {
    // The row buffer is reused and the loop below only sets bits, so black pixels of the previous
    // row would stay without this.
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < bitmap.width; ++x) {
      // Pixel 10 goes to byte 1 as 0x80 >> 2, which is 0x20.
      if (bitmap.at(x, y)) row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
    }
    // A failed write ends the loop, but the file is still closed before the result is returned.
    ok = TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) == 1;
  }
  TIFFClose(tif);
  return ok;
}

Bitmap mirrored(const Bitmap& bitmap) {
  Bitmap out(bitmap.width, bitmap.lines);
  for (int y = 0; y < bitmap.lines; ++y) {
    for (int x = 0; x < bitmap.width; ++x) out.at(bitmap.width - 1 - x, y) = bitmap.at(x, y);
  }
  return out;
}

// The TIFF is written and read under the same QuietLibtiff, so trouble in either half shows in
// `messages`. Early returns leave `ok` at its default of false.
Decoded decode_group4(const std::vector<Bytes>& strips, int width, int lines, int rows_per_strip,
                      int fill_order) {
  Decoded result;
  QuietLibtiff quiet(result.messages);
  const testing_support::TempDir dir;
  const std::string path = dir.file("strips.tif");

  TIFF* out = TIFFOpen(path.c_str(), "w");
  if (out == nullptr) {
    result.messages += "cannot create " + path + "\n";
    return result;
  }
  TIFFSetField(out, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
  TIFFSetField(out, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(lines));
  TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
  // The strip bytes are stored unchanged; this tag alone tells libtiff at which end of a byte the
  // code bits start.
  TIFFSetField(out, TIFFTAG_FILLORDER, fill_order);
  TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(rows_per_strip));
  TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  for (std::size_t i = 0; i < strips.size(); ++i) {
    // TIFFWriteRawStrip takes a non-const buffer, hence the copy of the strip.
    Bytes data = strips[i];
    if (TIFFWriteRawStrip(out, static_cast<uint32_t>(i), data.data(),
                          static_cast<tmsize_t>(data.size())) < 0) {
      result.messages += "cannot write strip\n";
    }
  }
  // Closing writes the TIFF directory, without which the file could not be opened for reading
  // below.
  TIFFClose(out);

  TIFF* in = TIFFOpen(path.c_str(), "r");
  if (in == nullptr) return result;
  result.image = Bitmap(width, lines);
  const tmsize_t row_bytes = (width + 7) / 8;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(row_bytes) * rows_per_strip);
  for (std::size_t s = 0; s < strips.size(); ++s) {
    int first = static_cast<int>(s) * rows_per_strip;
    // The last strip holds only the remaining lines: 1100 lines at 512 per strip give 512, 512 and
    // 76.
    int rows = std::min(rows_per_strip, lines - first);
    tmsize_t got = TIFFReadEncodedStrip(in, static_cast<uint32_t>(s), buffer.data(),
                                        row_bytes * rows);
    // A failed read returns -1 and so is noted here as well as by libtiff's own message.
    if (got != row_bytes * rows) result.messages += "short strip\n";
    for (int y = 0; y < rows; ++y) {
      const std::uint8_t* row = buffer.data() + static_cast<std::size_t>(y) * row_bytes;
      for (int x = 0; x < width; ++x) {
        // With min-is-white data a set bit is black, which matches the 1 of Bitmap. Pixel 10 is
        // read from byte 1, shifted right by 5.
        result.image.at(x, first + y) = (row[x >> 3] >> (7 - (x & 7))) & 1;
      }
    }
  }
  TIFFClose(in);
  result.ok = result.messages.empty();
  return result;
}

// `error` is written only on failure, so callers that test it for emptiness must pass it in empty.
// After a failure `out` may be partly filled.
bool read_morvane_strips(const Bytes& file, MorvaneStrips& out, std::string& error) {
  out = MorvaneStrips{};
  if (file.size() < 4 + TRAILER_BYTES) {
    error = "too short for the header words and a QMV 2 trailer";
    return false;
  }
  out.lines = be16(file, 0);
  out.width = be16(file, 2);
  const std::size_t trailer = file.size() - TRAILER_BYTES;
  // Entry 2 is read below, so at least three entries must be present.
  if (le16(file, trailer + 22) < 3) {
    error = "the trailer lists fewer than 3 blocks";
    return false;
  }
  // For entry 2 the offset lies at trailer + 24 + 32 + 8, that is trailer + 64.
  const auto entry_offset = [&](int k) { return le32(file, trailer + TRAILER_ENTRIES_AT + 16 * k + 8); };
  const auto entry_length = [&](int k) { return le32(file, trailer + TRAILER_ENTRIES_AT + 16 * k + 12); };
  out.raster_length = entry_length(0);
  // Held in 64 bits so that adding to an offset near 4 GiB cannot wrap round and pass the checks
  // below.
  const std::uint64_t directory = entry_offset(2);
  if (out.raster_length > trailer || directory + 8 > trailer) {
    error = "the raster or the strip directory lies beyond the trailer";
    return false;
  }
  const std::uint16_t count = le16(file, directory);
  out.directory_lines_per_strip = le16(file, directory + 2);
  if (directory + 8 + 4ull * count > trailer) {
    error = "the strip directory runs into the trailer";
    return false;
  }
  for (std::uint16_t i = 0; i < count; ++i) out.strip_offsets.push_back(le32(file, directory + 8 + 4 * i));
  for (std::size_t i = 0; i < out.strip_offsets.size(); ++i) {
    const std::uint32_t begin = out.strip_offsets[i];
    const std::uint32_t end = i + 1 < out.strip_offsets.size() ? out.strip_offsets[i + 1] : out.raster_length;
    // Offsets count from the start of the file. With offsets 4 and 600 and a raster length of
    // 1000, the strips are bytes 4 to 599 and 600 to 999. Descending offsets are refused, equal
    // ones give an empty strip. As the raster length was checked against the trailer, the copy
    // below stays inside the file.
    if (begin > end || end > out.raster_length) {
      error = "strip " + std::to_string(i) + " lies outside the raster";
      return false;
    }
    out.strips.emplace_back(file.begin() + begin, file.begin() + end);
  }
  return true;
}

// The strip height is the fixed 512; directory_lines_per_strip is only recorded for the caller and
// plays no part in decoding.
Decoded decode_morvane(const MorvaneStrips& morvane) {
  return decode_group4(morvane.strips, morvane.width, morvane.lines, MORVANE_LINES_PER_STRIP, 2);
}

// At least one byte must follow the header. The 16 records are searched in order and the first
// with a usable size wins.
bool read_cals(const Bytes& file, CalsImage& out, std::string& error) {
  out = CalsImage{};
  if (file.size() <= CALS_HEADER_BYTES) {
    error = "no Group 4 data behind the 2048-byte header";
    return false;
  }
  for (std::size_t at = 0; at < CALS_HEADER_BYTES; at += CALS_RECORD_BYTES) {
    // The record is copied into a string because sscanf needs terminated text.
    const std::string record(file.begin() + static_cast<std::ptrdiff_t>(at),
                             file.begin() + static_cast<std::ptrdiff_t>(at + CALS_RECORD_BYTES));
    unsigned width = 0, lines = 0;
    // A record such as "rpelcnt: 001234,000567" gives 1234 and 567. One with a zero or oversized
    // dimension is passed over like any other text, so it ends in the same error as a missing
    // record.
    if (std::sscanf(record.c_str(), "rpelcnt: %u,%u", &width, &lines) == 2 && width > 0 &&
        lines > 0 && width <= 65535 && lines <= 65535) {
      out.width = static_cast<int>(width);
      out.lines = static_cast<int>(lines);
      out.data.assign(file.begin() + CALS_HEADER_BYTES, file.end());
      return true;
    }
  }
  error = "no \"rpelcnt: WIDTH,LINES\" record in the header";
  return false;
}

// All lines form one strip, so the strip height is the image height.
Decoded decode_cals(const CalsImage& cals) {
  return decode_group4({cals.data}, cals.width, cals.lines, cals.lines, 1);
}

}  // namespace group4_oracle
