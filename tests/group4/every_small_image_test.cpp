// Every image of a few pixels and lines, coded as T.6 and decoded back by libtiff: each
// sequence of changing elements the coder can meet on such lines, pass, vertical and
// horizontal modes in every order, mirrored or not.
#include "ccitt/group4_encoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "memory_output.h"
#include "test_support.h"
#include "tools/group4_oracle/group4_oracle.h"

namespace {

using group4_oracle::Bitmap;
using testing_support::Bytes;

// The line records of a bitmap's rows, delivered word by word.
struct WordFeed {
  std::vector<std::uint16_t> words;
  std::size_t next = 0;
  std::uint16_t operator()() { return next < words.size() ? words[next++] : 0xFFFF; }
};

// Every image of `width` x `lines` pixels, one after the other in one tall bitmap.
Bitmap every_image(int width, int lines) {
  const int images = 1 << (width * lines);
  Bitmap all(width, lines * images);
  for (int n = 0; n < images; ++n)
    for (int y = 0; y < lines; ++y)
      for (int x = 0; x < width; ++x)
        all.at(x, n * lines + y) = static_cast<std::uint8_t>((n >> (y * width + x)) & 1);
  return all;
}

// Codes each image as a strip of its own and returns the strips.
std::vector<Bytes> encode_strips(const Bitmap& all, int lines, bool mirror) {
  WordFeed feed;
  for (int y = 0; y < all.lines; ++y) {
    auto record = group4_oracle::qmv_line_record(group4_oracle::row_runs(all, y), all.width);
    feed.words.insert(feed.words.end(), record.begin(), record.end());
  }
  ccitt::Group4CoderState state;
  state.keep_mirror = mirror;
  state.bit_order = ccitt::Group4BitOrder::msb_first;
  state.coding_line.resize(static_cast<std::size_t>(all.width) + ccitt::TRANSITION_LIST_SPARE);
  state.reference_line.resize(state.coding_line.size());

  group4_test::MemoryOutput out;
  std::vector<std::size_t> ends;
  for (int first = 0; first < all.lines; first += lines) {
    EXPECT_EQ(ccitt::encode_group4_strip(feed, out, static_cast<std::uint32_t>(lines),
                                         static_cast<std::uint16_t>(all.width), state),
              0);
    ends.push_back(out.bytes.size());
  }
  const Bytes& data = out.bytes;
  std::vector<Bytes> strips;
  std::size_t start = 0;
  for (std::size_t end : ends) {
    strips.emplace_back(data.begin() + start, data.begin() + end);
    start = end;
  }
  return strips;
}

}  // namespace

TEST(Group4EveryImage, DecodesToItsOwnPixels) {
  struct Case { int width; int lines; };
  const Case cases[] = {{1, 4}, {2, 4}, {3, 4}, {4, 3}, {5, 2}, {6, 2}};
  for (const Case& c : cases) {
    const Bitmap all = every_image(c.width, c.lines);
    for (bool mirror : {false, true}) {
      const std::vector<Bytes> strips = encode_strips(all, c.lines, mirror);
      const group4_oracle::Decoded d = group4_oracle::decode_group4(strips, c.width, all.lines, c.lines, 1);
      ASSERT_TRUE(d.ok) << "width " << c.width << ": " << d.messages;
      const Bitmap expected = mirror ? group4_oracle::mirrored(all) : all;
      for (int y = 0; y < all.lines; ++y)
        for (int x = 0; x < c.width; ++x)
          ASSERT_EQ(d.image.at(x, y), expected.at(x, y))
              << "width " << c.width << " image " << y / c.lines << " mirror " << mirror;
    }
  }
}
