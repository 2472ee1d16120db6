#include "qmv/bitmap_runs.h"

#include <gtest/gtest.h>

#include "line_records.h"
#include "test_support.h"

using testing_support::Bytes;
using testing_support::from_hex;
using testing_support::to_hex;

namespace {

// The ways of searching a line, each chosen by what the line before returned and by the dense
// search: none before (one transition at a time), and after a dense line four slots a word or
// four words at a time (the first where the processor lacks AVX2). All give the same records.
struct Way {
  std::size_t previous;
  qmv::DenseSearch dense;
};
constexpr Way WAYS[] = {{0, qmv::DenseSearch::four_slots},
                        {65537, qmv::DenseSearch::four_slots},
                        {65537, qmv::DenseSearch::four_words}};

std::string way_name(const Way& way) {
  return way.previous == 0 ? "after nothing"
         : way.dense == qmv::DenseSearch::four_slots ? "four slots" : "four words";
}

// The record as bytes, as a caller writes it.
std::string record_hex(const Bytes& bitmap, std::uint16_t width, int start_colour, std::size_t* words_out = nullptr,
                       const Way& way = WAYS[0]) {
  std::vector<std::uint16_t> words(qmv::max_line_record_words(width) + 4, 0xAAAA);
  std::size_t n = qmv::bitmap_to_qmv_line(bitmap.data(), words.data(), width, start_colour, way.previous, way.dense);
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
    for (const Way& way : WAYS) {
      EXPECT_EQ(record_hex(from_hex(c.bitmap), c.width, c.start, nullptr, way), c.record)
          << c.bitmap << " / " << c.width << ", " << way_name(way);
    }
  }
}

TEST(BitmapRuns, AlternatingPixelsOfOddWidthFillEveryWord) {
  for (std::uint16_t width : {std::uint16_t{1}, std::uint16_t{9}, std::uint16_t{17}, std::uint16_t{65535}}) {
    Bytes bitmap((width + 7) / 8, 0xAA);  // pixel 0 set, then alternating
    for (const Way& way : WAYS) {
      std::size_t n = 0;
      record_hex(bitmap, width, 0, &n, way);
      EXPECT_EQ(n, std::size_t{width} + 2) << width << ", " << way_name(way);
    }
  }
}

TEST(BitmapRuns, LinesOfEveryBoundaryWidthRoundTrip) {
  // Past the byte and word boundaries, 319 to 640 give 4 to 10 full words: the four-word
  // search's blocks with 1 to 4 words left over.
  const std::uint16_t widths[] = {0, 1, 2, 7, 8, 9, 15, 16, 17, 63, 64, 65, 71, 72, 73,
                                  319, 320, 447, 575, 640, 8007, 8008, 8009, 16384, 32768, 65535};
  for (std::uint16_t width : widths) {
    for (int start : {0, 1}) {
      for (const auto& line : qmv_test::sample_lines(width, width * 2u + start)) {
        for (const Way& way : WAYS) {
          std::vector<std::uint16_t> words(qmv::max_line_record_words(width));
          std::size_t n = qmv::bitmap_to_qmv_line(line.data(), words.data(), width, start, way.previous, way.dense);
          const auto* p = reinterpret_cast<const std::uint8_t*>(words.data());
          Bytes bytes(p, p + 2 * n);
          std::size_t at = 0;
          EXPECT_EQ(qmv_test::decode_record(bytes, at, width), qmv_test::bitmap_pixels(line, width, start))
              << "width " << width << " start " << start << ", " << way_name(way);
          EXPECT_EQ(at, bytes.size());
        }
      }
    }
  }
}
