/*
 * Runs the strip decoder on bit streams built in memory and compares the runs it hands over with
 * lists worked out by hand. A source deals out the bytes in pieces of a chosen size, the decoder
 * reads from it, and a recording sink keeps each line's runs with the number of lines begun. Most
 * tests go through one helper that wires these together and returns status and recording; the test
 * of passed-on failures builds them itself, because it needs a source or sink that fails.
 */
#include "ccitt/mh_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "ccitt/mh_fixtures.h"

using ccitt::CodeColour;
using mh_test::MhBits;

namespace {

using Bytes = std::vector<std::uint8_t>;
using RawRuns = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// A strip in memory, handed out in pieces of `piece` bytes; `failure` instead of the end.
class MemorySource final : public ccitt::MhByteSource {
 public:
  MemorySource(Bytes bytes, std::size_t piece, shell::Status failure = shell::ERR_NONE)
      : bytes_(std::move(bytes)), piece_(piece), failure_(failure) {}
  // An empty piece with ERR_NONE means the end of the data, so `piece` must be above 0 or the
  // strip would seem to end at once. The pointer leads into bytes_ and holds only as long as this
  // source lives.
  shell::Status take(std::size_t most, const std::uint8_t*& data, std::size_t& size) override {
    // at_ never passes the size of bytes_, because it grows by no more than what is left, so the
    // subtraction cannot wrap.
    size = std::min({most, piece_, bytes_.size() - at_});
    if (size == 0 && failure_ != shell::ERR_NONE) return failure_;
    data = bytes_.data() + at_;
    at_ += size;
    return shell::ERR_NONE;
  }

 private:
  Bytes bytes_;
  std::size_t piece_;
  shell::Status failure_;
  std::size_t at_ = 0;
};

// The lines as the decoder hands them over, runs unclipped; end_line fails from line
// `fail_at` on (0: never).
struct RecordingSink {
  std::vector<RawRuns> lines;
  int begun = 0;
  std::size_t fail_at = 0;
  // Has to come before add_run, which appends to the last line and would otherwise find none.
  void begin_line() {
    ++begun;
    lines.emplace_back();
  }
  void add_run(std::uint64_t x0, std::uint64_t x1) { lines.back().push_back({x0, x1}); }
  // The line being ended is already counted, so a fail_at of 2 lets the first line pass and
  // refuses the second.
  shell::Status end_line() { return fail_at != 0 && lines.size() >= fail_at ? shell::ERR_WRITE_FAILED : shell::ERR_NONE; }
};

struct Result {
  shell::Status status;
  RecordingSink sink;
};

Result decode(const Bytes& data, std::uint32_t width, std::uint32_t lines, std::size_t piece = 4096,
              bool aligned = true, CodeColour foreground = CodeColour::black) {
  MemorySource source(data, piece);
  ccitt::MhDecoder decoder(source);
  Result r{0, {}};
  r.status = ccitt::decode_mh_strip(decoder, {width, foreground, aligned}, lines, r.sink);
  return r;
}

const auto W = CodeColour::white;
const auto B = CodeColour::black;

}  // namespace

TEST(MhStripDecoder, HandsEachLinesRunsAsTheCodesGiveThem) {
  struct Case {
    const char* name;
    MhBits bits;
    std::uint32_t width;
    RawRuns expected;
  };
  // Runs are half-open pixel ranges: {0, 3, 7} is no white, black from 0 up to 3, then white to
  // 10, giving {0, 3}. Touching runs stay separate and a run of length 0 is still handed over, so
  // a sink must cope with both.
  const Case cases[] = {
      {"make-up to the width, then white 0", MhBits().code(W, 1728).code(W, 0).align(), 1728, {}},
      {"starts with black", MhBits().line({0, 3, 7}), 10, {{0, 3}}},
      {"black to the right edge", MhBits().line({6, 4}), 10, {{6, 10}}},
      {"EOLs before the line are passed over", MhBits().code(W, -1).code(W, -8).line({2, 2, 6}), 10, {{2, 4}}},
      {"black 0 between whites is an empty run", MhBits().line({4, 0, 6}), 10, {{4, 4}}},
      {"black runs around a white 0 touch",
       MhBits().run(W, 2).run(B, 3).run(W, 0).run(B, 2).run(W, 3).align(), 10, {{2, 5}, {5, 7}}},
      {"a run past the width is handed whole", MhBits().line({4, 9}), 10, {{4, 13}}},
      {"a make-up code cut short by an EOL covers its pixels",
       MhBits().run(W, 0).code(B, 64).code(B, -1).code(B, 0).align(), 64, {{0, 64}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = decode(c.bits.bytes(), c.width, 1);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.sink.lines.size(), 1u);
    EXPECT_EQ(r.sink.lines[0], c.expected);
  }
}

TEST(MhStripDecoder, TheSameLinesWhateverPiecesTheBytesComeIn) {
  MhBits bits;
  for (int y = 0; y < 300; ++y) {
    const int a = y % 7, b = 1 + y % 5, d = 2 + y % 11, f = 600 + y % 50;
    bits.line({a, b, 3, d, 1000, f, 2000 - (a + b + 3 + d + 1000 + f)});
  }
  const Bytes data = bits.bytes();
  const Result whole = decode(data, 2000, 300, data.size());
  ASSERT_EQ(whole.status, 0);
  for (std::size_t piece : {1, 3, 7, 8, 9, 64}) {
    SCOPED_TRACE(piece);
    const Result r = decode(data, 2000, 300, piece);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.sink.lines, whole.sink.lines);
  }
  EXPECT_EQ(whole.sink.lines[0], (RawRuns{{0, 1}, {4, 6}, {1006, 1606}}));
}

TEST(MhStripDecoder, WhiteForegroundHandsTheWhiteRuns) {
  const Result r = decode(MhBits().line({2, 3, 5}).bytes(), 10, 1, 4096, true, W);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.sink.lines[0], (RawRuns{{0, 2}, {5, 10}}));
}

TEST(MhStripDecoder, LinesFollowEachOtherByteAlignedOrNot) {
  const Result aligned = decode(MhBits().line({2, 3, 5}).line({0, 10}).bytes(), 10, 2, 4096, true);
  ASSERT_EQ(aligned.status, 0);
  EXPECT_EQ(aligned.sink.lines, (std::vector<RawRuns>{{{2, 5}}, {{0, 10}}}));
  // Only the end is padded here: the first line takes 4 + 2 + 4 = 10 bits, so the second starts
  // inside the second byte and is lost if the decoder skips to a byte boundary.
  const Bytes packed = MhBits().run(W, 2).run(B, 3).run(W, 5).run(W, 0).run(B, 10).align().bytes();
  const Result r = decode(packed, 10, 2, 4096, false);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.sink.lines, (std::vector<RawRuns>{{{2, 5}}, {{0, 10}}}));
}

// 4 + 9 = 13 pixels overrun the width of 10. The strip still succeeds and begins all three lines,
// but the valid codes of the last two are not turned into runs.
TEST(MhStripDecoder, AfterALineOverrunsTheRestOfTheStripIsEmptyLines) {
  const Result r = decode(MhBits().line({4, 9}).line({1, 1, 8}).line({1, 1, 8}).bytes(), 10, 3);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.sink.begun, 3);
  EXPECT_EQ(r.sink.lines, (std::vector<RawRuns>{{{4, 13}}, {}, {}}));
}

TEST(MhStripDecoder, FailuresEndTheStripWithTheirStatus) {
  for (const auto& c : mh_test::bad_streams()) {
    SCOPED_TRACE(c.name);
    const Result r = decode(c.data, 10, 2);
    EXPECT_EQ(r.status, c.expected);
    // Two lines are asked for, so a count of 1 shows that decoding stops at the failure instead of
    // trying the next line.
    EXPECT_EQ(r.sink.begun, 1);  // the first line fails
  }
}

TEST(MhStripDecoder, TheSourcesAndTheSinksFailuresArePassedOn) {
  const Bytes data = MhBits().line({2, 3, 5}).bytes();
  // The source fails where the strip would end, which the decoder reaches as it tops up its
  // bits for the first line.
  MemorySource failing(data, 4096, shell::ERR_NO_MEMORY);
  ccitt::MhDecoder decoder(failing);
  RecordingSink sink;
  EXPECT_EQ(ccitt::decode_mh_strip(decoder, {10, B, true}, 2, sink), shell::ERR_NO_MEMORY);
  EXPECT_EQ(sink.begun, 1);

  RecordingSink refusing;
  // The data holds all three lines asked for, so only the sink's refusal can end the strip, and
  // its own status must come back.
  refusing.fail_at = 2;
  MemorySource source(MhBits().line({2, 3, 5}).line({2, 3, 5}).line({2, 3, 5}).bytes(), 4096);
  ccitt::MhDecoder second(source);
  EXPECT_EQ(ccitt::decode_mh_strip(second, {10, B, true}, 3, refusing), shell::ERR_WRITE_FAILED);
  EXPECT_EQ(refusing.begun, 2);  // no line after the refused one
}
