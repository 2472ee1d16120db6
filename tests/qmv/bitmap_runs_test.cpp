#include "qmv/bitmap_runs.h"

#include <gtest/gtest.h>

#include "line_records.h"
#include "test_support.h"

using testing_support::Bytes;
using testing_support::from_hex;
using testing_support::to_hex;

namespace {

// What the line before returned: none, and one dense enough to have the line searched four
// transitions at a time. Both give the same records.
constexpr std::size_t PREVIOUS_WORDS[] = {0, 65537};

// The record as bytes, as a caller writes it.
std::string record_hex(const Bytes& bitmap, std::uint16_t width, int start_colour, std::size_t* words_out = nullptr,
                       std::size_t previous_words = 0) {
  std::vector<std::uint16_t> words(qmv::max_line_record_words(width) + 4, 0xAAAA);
  std::size_t n = qmv::bitmap_to_qmv_line(bitmap.data(), words.data(), width, start_colour, previous_words);
  if (words_out) *words_out = n;
  EXPECT_EQ(words[qmv::max_line_record_words(width)], 0xAAAA) << "wrote past the record";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(words.data());
  return to_hex(Bytes(bytes, bytes + 2 * n));
}

}  // namespace

TEST(BitmapRuns, ExamplesGiveTheirRecords) {
  struct Case { const char* bitmap; std::uint16_t width; int start; const char* record; };
  const Case cases[] = {
      {"39 00", 10, 0, "00 02 00 02 00 03 00 05 00 08"},  // columns 2, 3, 4 and 7
      {"00 c0", 10, 0, "00 01 00 00 00 02"},              // the last run reaches the right edge
      {"00 c0", 10, 1, "00 01 00 02 00 0a"},              // start colour 1: the 0 bits are runs
      {"00 00", 10, 0, "00 00"},
      {"ff ff", 16, 1, "00 00"},
      {"", 0, 0, "00 00"},
      {"00 ff", 12, 0, "00 01 00 00 00 04"},              // only four bits of the last byte count
      {"f0 0f", 16, 0, "00 02 00 00 00 04 00 0c 00 10"},
      {"80", 1, 0, "00 01 00 00 00 01"},
      {"7f", 1, 0, "00 00"},
      {"ff ff ff ff ff ff ff ff ff fe", 80, 1, "00 01 00 00 00 01"},  // a skipped word, then one edge
  };
  for (const auto& c : cases) {
    for (std::size_t previous : PREVIOUS_WORDS) {
      EXPECT_EQ(record_hex(from_hex(c.bitmap), c.width, c.start, nullptr, previous), c.record)
          << c.bitmap << " / " << c.width << " after " << previous;
    }
  }
}

TEST(BitmapRuns, AlternatingPixelsOfOddWidthFillEveryWord) {
  for (std::uint16_t width : {std::uint16_t{1}, std::uint16_t{9}, std::uint16_t{17}, std::uint16_t{65535}}) {
    Bytes bitmap((width + 7) / 8, 0xAA);  // pixel 0 set, then alternating
    for (std::size_t previous : PREVIOUS_WORDS) {
      std::size_t n = 0;
      record_hex(bitmap, width, 0, &n, previous);
      EXPECT_EQ(n, std::size_t{width} + 2) << width << " after " << previous;
    }
  }
}

TEST(BitmapRuns, LinesOfEveryBoundaryWidthRoundTrip) {
  const std::uint16_t widths[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 63, 64, 65, 71, 72, 73,
                                  8007, 8008, 8009, 16384, 32768, 65535};
  for (std::uint16_t width : widths) {
    for (int start : {0, 1}) {
      for (const auto& line : qmv_test::sample_lines(width, width * 2u + start)) {
        for (std::size_t previous : PREVIOUS_WORDS) {
          std::vector<std::uint16_t> words(qmv::max_line_record_words(width));
          std::size_t n = qmv::bitmap_to_qmv_line(line.data(), words.data(), width, start, previous);
          const auto* p = reinterpret_cast<const std::uint8_t*>(words.data());
          Bytes bytes(p, p + 2 * n);
          std::size_t at = 0;
          EXPECT_EQ(qmv_test::decode_record(bytes, at, width), qmv_test::bitmap_pixels(line, width, start))
              << "width " << width << " start " << start << " after " << previous;
          EXPECT_EQ(at, bytes.size());
        }
      }
    }
  }
}
