#include "ccitt/group4_encoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "g4export/export_state.h"
#include "g4export/group4_strip.h"
#include "memory_output.h"
#include "shell/catalog.h"
#include "test_support.h"
#include "tools/group4_oracle/group4_oracle.h"

using ccitt::Group4BitOrder;
using group4_oracle::Bitmap;
using testing_support::Bytes;

namespace {

// Words of a QMV file's line records, delivered one by one; 0xFFFF past the end, as the
// reader does.
struct WordFeed {
  std::vector<std::uint16_t> words;
  std::size_t next = 0;
  std::uint16_t operator()() { return next < words.size() ? words[next++] : 0xFFFF; }
};

WordFeed records_of(const Bitmap& bitmap) {
  WordFeed feed;
  for (int y = 0; y < bitmap.lines; ++y) {
    auto record = group4_oracle::qmv_line_record(group4_oracle::row_runs(bitmap, y), bitmap.width);
    feed.words.insert(feed.words.end(), record.begin(), record.end());
  }
  return feed;
}

struct Encoded {
  shell::Status status = 0;
  std::vector<Bytes> strips;
};

// Codes the words as strips of `rows` lines into one output, with the export's progress, and
// returns each strip's bytes.
Encoded encode(WordFeed& feed, int width, int lines, int rows, Group4BitOrder order,
               bool mirror = false) {
  g4export::Group4ExportState state(g4export::GROUP4_FORMAT_MORVANE);  // the bit order is set below
  state.keep_mirror = mirror;
  state.bit_order = order;
  state.total_lines = static_cast<std::uint16_t>(lines);
  state.lines_per_strip = static_cast<std::uint16_t>(rows);
  state.coding_line.resize(static_cast<std::size_t>(width) + ccitt::TRANSITION_LIST_SPARE);
  state.reference_line.resize(state.coding_line.size());
  Encoded result;
  group4_test::MemoryOutput out;
  std::vector<std::size_t> ends;
  for (int first = 0, strip = 1; first < lines; first += rows, ++strip) {
    state.current_strip = static_cast<std::uint16_t>(strip);
    std::uint32_t n = static_cast<std::uint32_t>(std::min(rows, lines - first));
    result.status = ccitt::encode_group4_strip(feed, out, n, static_cast<std::uint16_t>(width), state,
                                               g4export::StripProgress(state));
    ends.push_back(out.bytes.size());
    if (result.status != 0) break;
  }
  const Bytes& all = out.bytes;
  std::size_t start = 0;
  for (std::size_t end : ends) {
    result.strips.emplace_back(all.begin() + start, all.begin() + end);
    start = end;
  }
  return result;
}

// Codes a bitmap and checks that libtiff decodes it to the same pixels.
void expect_round_trip(const Bitmap& bitmap, int rows, Group4BitOrder order, bool mirror = false) {
  WordFeed feed = records_of(bitmap);
  Encoded encoded = encode(feed, bitmap.width, bitmap.lines, rows, order, mirror);
  ASSERT_EQ(encoded.status, 0);
  int fill_order = order == Group4BitOrder::msb_first ? 1 : 2;
  group4_oracle::Decoded decoded = group4_oracle::decode_group4(
      encoded.strips, bitmap.width, bitmap.lines, rows, fill_order);
  ASSERT_TRUE(decoded.ok) << "width " << bitmap.width << ": " << decoded.messages;
  const Bitmap expected = mirror ? group4_oracle::mirrored(bitmap) : bitmap;
  if (decoded.image == expected) return;
  for (int y = 0; y < bitmap.lines; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      ASSERT_EQ(decoded.image.at(x, y), expected.at(x, y))
          << "width " << bitmap.width << " pixel " << x << "," << y;
    }
  }
}

// Random line art: runs of random lengths, with lines that often repeat the one above with
// small shifts (the case the vertical modes and the b1 search are made for).
Bitmap random_bitmap(int width, int lines, std::mt19937& rng, int mean_run) {
  Bitmap b(width, lines);
  std::uniform_int_distribution<int> run(1, 2 * mean_run);
  std::uniform_int_distribution<int> shift(-4, 4);
  std::uniform_int_distribution<int> choice(0, 9);
  for (int y = 0; y < lines; ++y) {
    if (y > 0 && choice(rng) < 6) {
      for (int x = 0; x < width; ++x) {
        int from = x + shift(rng) / 3;
        b.at(x, y) = from >= 0 && from < width ? b.at(from, y - 1) : 0;
        if (choice(rng) == 0 && choice(rng) == 0) b.at(x, y) ^= 1;
      }
      continue;
    }
    int x = 0;
    std::uint8_t colour = static_cast<std::uint8_t>(choice(rng) & 1);
    while (x < width) {
      int n = run(rng);
      for (int i = 0; i < n && x < width; ++i, ++x) b.at(x, y) = colour;
      colour ^= 1;
    }
  }
  return b;
}

std::string t4(ccitt::CodeColour c, int value) {
  return std::string(ccitt::find_mh_code(c, value)->bits);
}

const std::string kEofb = "000000000001000000000001";

// The code bits of a one-strip image (CALS order), without the EOFB and its padding.
std::string strip_codes(const std::vector<std::vector<std::pair<int, int>>>& rows, int width,
                        bool mirror = false) {
  WordFeed feed;
  for (const auto& runs : rows) {
    auto record = group4_oracle::qmv_line_record(runs, width);
    feed.words.insert(feed.words.end(), record.begin(), record.end());
  }
  Encoded e = encode(feed, width, static_cast<int>(rows.size()), static_cast<int>(rows.size()),
                     Group4BitOrder::msb_first, mirror);
  EXPECT_EQ(e.status, 0);
  std::string bits = group4_oracle::bit_string(e.strips.at(0));
  std::size_t end = bits.rfind(kEofb);
  return end == std::string::npos ? bits : bits.substr(0, end);
}

}  // namespace

TEST(Group4Encoder, AStripOfEmptyLinesIsAllV0) {
  WordFeed feed;
  feed.words.assign(512, 0);
  Encoded e = encode(feed, 100, 512, 512, Group4BitOrder::lsb_first);
  ASSERT_EQ(e.status, 0);
  Bytes expected(68, 0xFF);
  expected[64] = 0x00;
  expected[65] = 0x08;
  expected[66] = 0x80;
  expected[67] = 0x00;
  EXPECT_EQ(e.strips.at(0), expected);
}

TEST(Group4Encoder, ALeftEdgePixelIsHorizontalThenV0) {
  using ccitt::CodeColour;
  EXPECT_EQ(strip_codes({{{0, 1}}}, 8),
            "001" + t4(CodeColour::white, 0) + t4(CodeColour::black, 1) + "1");
}

TEST(Group4Encoder, MirroredTheLeftEdgePixelIsAtTheRightEdge) {
  EXPECT_EQ(strip_codes({{{0, 1}}}, 8, true), "010" "1");  // VL1, V0
}

TEST(Group4Encoder, ModesFollowTheReferenceLine) {
  using ccitt::CodeColour;
  // Line 2 repeats line 1 (V0 V0 V0), shifted one right (VR1 VR1 V0), and a run that ends
  // before the reference run starts gives a pass.
  EXPECT_EQ(strip_codes({{{2, 5}}, {{2, 5}}}, 10),
            "001" + t4(CodeColour::white, 2) + t4(CodeColour::black, 3) + "1" + "1" "1" "1");
  EXPECT_EQ(strip_codes({{{2, 5}}, {{3, 6}}}, 10).substr(3 + 4 + 2 + 1), "011" "011" "1");
  // Reference run 1..2; coding run at 6..7: b1 = 2, b2 = 3 < a1 = 7: pass, then V0 twice?
  // No: after the pass a0 = 3, b1 = end; a1 = 7 - end = -4: horizontal.
  std::string codes = strip_codes({{{1, 2}}, {{6, 7}}}, 20);
  std::string first = "001" + t4(CodeColour::white, 1) + t4(CodeColour::black, 1) + "1";
  ASSERT_EQ(codes.substr(0, first.size()), first);
  EXPECT_EQ(codes.substr(first.size(), 4), "0001");
}

TEST(Group4Encoder, RefusedRecords) {
  struct Case { const char* what; std::vector<std::uint16_t> words; int width; };
  const Case cases[] = {
      {"touching runs", {2, 2, 4, 4, 6}, 10},
      {"empty run", {1, 3, 3}, 10},
      {"position past the width", {1, 3, 11}, 10},
      {"descending runs", {2, 5, 6, 1, 2}, 10},
      {"end of data", {}, 10},
      {"too many runs", {3, 0, 1, 2, 3, 4, 4}, 4},
      {"truncated record", {2, 1, 2}, 10},
  };
  for (const Case& c : cases) {
    for (bool mirror : {false, true}) {
      WordFeed feed{c.words};
      Encoded e = encode(feed, c.width, 1, 1, Group4BitOrder::lsb_first, mirror);
      EXPECT_EQ(e.status, shell::ERR_UNSUPPORTED_CODING) << c.what << " mirror " << mirror;
      EXPECT_TRUE(e.strips.at(0).empty()) << c.what;  // nothing flushed, no EOFB
    }
  }
}

TEST(Group4Encoder, TheFullestRecordOfANarrowLineIsAccepted) {
  WordFeed feed{{2, 0, 1, 2, 3}};
  EXPECT_EQ(encode(feed, 4, 1, 1, Group4BitOrder::lsb_first).status, 0);
}

TEST(Group4Encoder, StepsBackForB1AfterAVerticalLeftStep) {
  // Reference: black over columns 0-2, 4-5 and 7-9; coding line: black over 0-3 and 5-10.
  // The third step is VL2 (a1 at column 5, b1 at column 7); the next b1 is the white pixel at
  // column 6, the element just before the b1 found: the pass that follows needs it.
  Bitmap b(16, 2);
  for (int x : {0, 1, 2, 4, 5, 7, 8, 9}) b.at(x, 0) = 1;
  for (int x : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10}) b.at(x, 1) = 1;
  expect_round_trip(b, 2, Group4BitOrder::msb_first);
  std::string line2 = strip_codes({{{0, 3}, {4, 6}, {7, 10}}, {{0, 4}, {5, 11}}}, 16);
  const std::string expected_line2 = "1" "011" "000010" "0001";  // V0 VR1 VL2 pass
  std::string first = strip_codes({{{0, 3}, {4, 6}, {7, 10}}}, 16);
  EXPECT_EQ(line2.substr(first.size(), expected_line2.size()), expected_line2);
}

TEST(Group4Encoder, EdgePatternsDecodeExactly) {
  for (int width : {1, 2, 3, 7, 8, 9, 63, 64, 65, 1728, 2559, 2560, 2561, 2623, 2624, 5200,
                    32766, 32767}) {
    const int lines = 6;
    Bitmap empty(width, lines), full(width, lines), alternating(width, lines),
        edges(width, lines), stripes(width, lines);
    for (int y = 0; y < lines; ++y) {
      for (int x = 0; x < width; ++x) {
        full.at(x, y) = 1;
        alternating.at(x, y) = static_cast<std::uint8_t>((x + y) % 2);
        edges.at(x, y) = x == 0 || x == width - 1 || (y % 2 == 1 && x < 3);
        stripes.at(x, y) = static_cast<std::uint8_t>((x / (y + 1)) % 2);
      }
    }
    for (const Bitmap* b : {&empty, &full, &alternating, &edges, &stripes}) {
      expect_round_trip(*b, lines, Group4BitOrder::lsb_first);
      expect_round_trip(*b, 4, Group4BitOrder::msb_first, true);
    }
  }
}

TEST(Group4Encoder, LongRunsOver2560DecodeExactly) {
  Bitmap b(32767, 4);
  for (int x = 100; x < 30000; ++x) b.at(x, 0) = 1;
  for (int x = 0; x < 2561; ++x) b.at(x, 1) = 1;
  for (int x = 5200; x < 32767; ++x) b.at(x, 2) = 1;
  for (int x = 2560; x < 5120; ++x) b.at(x, 3) = 1;
  expect_round_trip(b, 4, Group4BitOrder::lsb_first);
  expect_round_trip(b, 4, Group4BitOrder::msb_first, true);
}

TEST(Group4Encoder, RandomImagesOfManyWidthsDecodeExactly) {
  std::mt19937 rng(20261227);
  std::uniform_int_distribution<int> any_width(1, 32767);
  std::vector<int> widths = {1, 2, 5, 17, 100, 511, 1000, 1728, 2048, 4097, 10000, 32767};
  for (int i = 0; i < 24; ++i) widths.push_back(any_width(rng));
  for (int width : widths) {
    int lines = width > 8000 ? 20 : 70;
    for (int mean_run : {1, 3, 12, 400}) {
      Bitmap b = random_bitmap(width, lines, rng, mean_run);
      expect_round_trip(b, 32, Group4BitOrder::lsb_first);
      expect_round_trip(b, lines, Group4BitOrder::msb_first, mean_run == 3);
    }
  }
}

TEST(Group4Encoder, ProgressEveryFiftyLinesNeverNegative) {
  const int lines = 40000;
  WordFeed feed;
  feed.words.assign(lines, 0);
  shell::init_catalog(shell::CatalogEdition::group4);
  testing::internal::CaptureStderr();
  Encoded e = encode(feed, 10, lines, 512, Group4BitOrder::lsb_first);
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(e.status, 0);
  // Nothing but progress texts, their percentages rising from 1 (the first line of an image
  // shows nothing) through every whole percentage to 99; a strip may repeat the last one.
  std::vector<int> shown;
  for (std::size_t at = 0; at < err.size(); at += 14) {
    const std::string text = err.substr(at, 14);
    ASSERT_TRUE(text.size() == 14 && text[0] == '\r' && text.substr(4) == "% Done... " &&
                std::isdigit(static_cast<unsigned char>(text[1])) &&
                std::isdigit(static_cast<unsigned char>(text[2])) &&
                std::isdigit(static_cast<unsigned char>(text[3])))
        << "unexpected text at " << at << ": " << testing::PrintToString(text);
    shown.push_back(std::stoi(text.substr(1, 3)));
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), 1);
  EXPECT_EQ(shown.back(), 99);
  for (std::size_t i = 1; i < shown.size(); ++i) {
    EXPECT_GE(shown[i], shown[i - 1]) << i;
    EXPECT_LE(shown[i], shown[i - 1] + 1) << i;
  }
}

TEST(Group4Encoder, AWriteFailureEndsTheStripWithTheLineItHappenedIn) {
  std::mt19937 rng(11);
  const Bitmap bitmap = random_bitmap(2000, 400, rng, 3);  // fills the buffer within a few lines
  WordFeed feed = records_of(bitmap);
  std::vector<std::size_t> record_ends;  // words read after each line's record
  {
    std::size_t at = 0;
    for (int y = 0; y < bitmap.lines; ++y) {
      at += 1 + 2 * std::size_t{feed.words[at]};
      record_ends.push_back(at);
    }
  }
  ccitt::Group4CoderState state;
  state.coding_line.resize(2000 + ccitt::TRANSITION_LIST_SPARE);
  state.reference_line.resize(state.coding_line.size());
  group4_test::MemoryOutput out;
  out.room = 0;
  std::uint32_t lines_started = 0;
  const shell::Status status = ccitt::encode_group4_strip(feed, out, 400, 2000, state,
                                                          [&](std::uint32_t line) { lines_started = line + 1; });
  EXPECT_EQ(status, shell::ERR_WRITE_FAILED);
  EXPECT_EQ(out.writes, 1);
  ASSERT_GT(lines_started, 1u);
  ASSERT_LT(lines_started, 400u);
  EXPECT_EQ(feed.next, record_ends[lines_started - 1]);  // nothing read past the failing line
}
