/*
 * Runs whole conversions and checks the returned status, the printed text, the output file and the
 * state left behind. Inputs are built as 16-bit words: the number of lines, the width, then for
 * each line a count of runs followed by a start and an end for each run. The early tests cover
 * refusals, from an output name already in use to damaged records, and what must remain on disk
 * after each. The later ones read good output back and check strips, progress text and mirroring.
 */
#include <filesystem>
#include <unistd.h>

#include "g4export_fixture.h"

using namespace g4test;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::write_file;

namespace {

Bytes words(const std::vector<std::uint16_t>& w) { return group4_oracle::be_words(w); }

class Converter : public ExportTest {};

}  // namespace

TEST_F(Converter, AnExistingOutputIsLeftAlone) {
  write_file(path("a.qmv"), words({1, 8, 0}));
  write_file(path("a.mg4"), Bytes{1, 2, 3});
  EXPECT_EQ(convert(path("a.qmv"), path("a.mg4")), shell::ERR_OUTPUT_EXISTS);
  EXPECT_EQ(read_file(path("a.mg4")), (Bytes{1, 2, 3}));
  const std::string out = path("a.mg4"), in = path("a.qmv");
  EXPECT_EQ(out_, out + " already exists.\r\nConversion from " + in + " to " + out +
                      " aborted.\r\nRemove target file " + out + " before converting.\r\n");
  // After a failure the driver deletes the current output. A file that was there before the run
  // must therefore not be registered as such.
  EXPECT_FALSE(shell::is_current_output(out));
}

TEST_F(Converter, TheCreateTakesNoNameThatHasComeMeanwhile) {
  // What stands at the name once the existence check has passed: a file, another name of a
  // file, a link to nothing. The create refuses each and writes through none.
  write_file(path("a.qmv"), words({1, 8, 0}));
  // The hard link below gives this file a second name, so writing through a.mg4 would change it.
  write_file(path("other"), Bytes{1, 2, 3});
  const auto place_file = [&] { write_file(path("a.mg4"), Bytes{1, 2, 3}); };
  const auto place_hard_link = [&] { ASSERT_EQ(::link(path("other").c_str(), path("a.mg4").c_str()), 0); };
  // The link's target does not exist, and a create that followed the link would make a file named
  // gone beside it.
  const auto place_dangling_link = [&] { ASSERT_EQ(::symlink("gone", path("a.mg4").c_str()), 0); };
  for (const auto& place : {std::function<void()>(place_file), std::function<void()>(place_hard_link),
                            std::function<void()>(place_dangling_link)}) {
    place();
    g4export::Group4ExportState state(g4export::GROUP4_FORMAT_MORVANE);
    // Called directly because convert would already stop at its own existence check. This reaches
    // the create itself, which must fail when the name is taken.
    EXPECT_EQ(g4export::open_group4_output(state, path("a.mg4"), 1, 8, path("a.qmv"), default_settings()),
              g4export::OUTPUT_NAME_TAKEN);
    EXPECT_FALSE(state.output_handle.is_open());
    EXPECT_FALSE(shell::is_current_output(path("a.mg4")));
    EXPECT_EQ(read_file(path("other")), (Bytes{1, 2, 3}));
    // exists follows links and is false for the dangling one, so the content is compared only
    // where there is some.
    if (std::filesystem::exists(path("a.mg4"))) {
      EXPECT_EQ(read_file(path("a.mg4")), (Bytes{1, 2, 3}));
    }
    EXPECT_FALSE(file_exists(path("gone")));
    ASSERT_EQ(::unlink(path("a.mg4").c_str()), 0);
  }
}

// A header needs two words, and 0xFFFF in either of them means there is none. Width 32768 is one
// more than the converter takes. For zero lines or zero width the converter prints its own
// message, and the status tells the caller that it has been reported.
TEST_F(Converter, HeaderChecks) {
  struct Case { Bytes input; shell::Status status; const char* out; };
  const Case cases[] = {
      {Bytes{}, shell::ERR_NO_QMV_HEADER, ""},
      {Bytes{0, 1, 0}, shell::ERR_NO_QMV_HEADER, ""},
      {words({0xFFFF, 8}), shell::ERR_NO_QMV_HEADER, ""},
      {words({1, 0xFFFF}), shell::ERR_NO_QMV_HEADER, ""},
      {words({1, 32768, 0}), shell::ERR_UNSUPPORTED_CODING, ""},
      {words({0, 8}), shell::ERR_ALREADY_REPORTED, "Null or Invalid Input Image.  Compression Unnecessary.\r\n"},
      {words({3, 0}), shell::ERR_ALREADY_REPORTED, "Null or Invalid Input Image.  Compression Unnecessary.\r\n"},
  };
  for (const Case& c : cases) {
    write_file(path("h.qmv"), c.input);
    EXPECT_EQ(convert(path("h.qmv"), path("h.mg4")), c.status);
    EXPECT_EQ(out_, c.out);
    // The output may be created only once the header has passed. A file left here would also make
    // the next case fail with ERR_OUTPUT_EXISTS.
    EXPECT_FALSE(file_exists(path("h.mg4")));
  }
}

TEST_F(Converter, AMissingInputIsAnOpenFailure) {
  EXPECT_EQ(convert(path("none.qmv"), path("none.mg4")), shell::ERR_OPEN_FAILED);
  EXPECT_EQ(out_, "Failed on the Bufopen of " + path("none.qmv") + " \n");
  EXPECT_FALSE(file_exists(path("none.mg4")));
}

TEST_F(Converter, AnOutputThatCannotBeCreatedIsAnOpenFailure) {
  write_file(path("a.qmv"), words({1, 8, 0}));
  EXPECT_EQ(convert(path("a.qmv"), path("no/such/dir/a.mg4")), shell::ERR_OPEN_FAILED);
}

TEST_F(Converter, BadRecordsEndTheConversionAndLeaveTheInputUntouched) {
  const std::vector<std::vector<std::uint16_t>> inputs = {
      {2, 8, 0, 1, 2, 2, 4},   // touching runs
      {1, 8, 1, 3, 3},         // an empty run
      {1, 8, 1, 3, 9},         // a position past the width
      {1, 8, 1, 0xFFFF},       // the end-of-data count
      {3, 8, 0, 0},            // the input ends early
      {600, 8, 1, 2, 3},       // ends inside the first strip of many
      {65534, 32767},          // huge sizes, no records
      {1, 8, 2, 5, 6},         // a record cut short
  };
  for (bool cals : {false, true}) {
    export_format_ = cals ? g4export::GROUP4_FORMAT_CALS : g4export::GROUP4_FORMAT_MORVANE;
    for (const auto& input : inputs) {
      const Bytes bytes = words(input);
      write_file(path("bad.qmv"), bytes);
      // A failed conversion leaves its output for the driver to delete. There is no driver here,
      // so the test clears it before the next input.
      std::remove(path("bad.out").c_str());
      EXPECT_EQ(convert(path("bad.qmv"), path("bad.out")), shell::ERR_UNSUPPORTED_CODING)
          << input.size() << " words, cals " << cals;
      EXPECT_EQ(read_file(path("bad.qmv")), bytes);
      EXPECT_TRUE(shell::is_current_output(path("bad.out")));  // the driver deletes it
      // The handle must be closed on the failure path too, not only after a complete conversion.
      EXPECT_FALSE(state().output_handle.is_open());
    }
  }
}

// 65534 is the largest line count, as 65535 is refused. At 512 lines a strip, 127 strips cover
// 65024 lines and the last one takes the remaining 510.
TEST_F(Converter, TheLargestImageHas128Strips) {
  std::vector<std::uint16_t> w = {65534, 20};
  // Each added zero is the record of one line without runs, so the whole image is blank.
  w.resize(2 + 65534, 0);
  write_file(path("big.qmv"), words(w));
  ASSERT_EQ(convert(path("big.qmv"), path("big.mg4")), 0);
  MorvaneFile m = read_morvane(path("big.mg4"));
  ASSERT_EQ(m.strip_offsets.size(), 128u);
  EXPECT_EQ(m.lines, 65534);
  group4_oracle::Decoded d = group4_oracle::decode_group4(m.strips, 20, 65534, 512, 2);
  EXPECT_TRUE(d.ok) << d.messages;
  EXPECT_TRUE(d.image == Bitmap(20, 65534));
  // Progress: three digits with leading zeros, never above 99 before the end.
  EXPECT_NE(err_.find("\r001% Done... "), std::string::npos);
  EXPECT_NE(err_.find("\r099% Done... "), std::string::npos);
  // A line number above 32767 kept in a signed 16-bit variable would turn the percentage negative.
  EXPECT_EQ(err_.find('-'), std::string::npos);
}

TEST_F(Converter, VerboseNamesTheOutputKind) {
  write_file(path("v.qmv"), words({1, 8, 0}));
  ASSERT_EQ(convert(path("v.qmv"), path("v.mg4"), shell::CONVERT_VERBOSE), 0);
  EXPECT_EQ(err_.rfind("Output Files are inMorvane format\n", 0), 0u);
  export_format_ = g4export::GROUP4_FORMAT_CALS;
  ASSERT_EQ(convert(path("v.qmv"), path("v.gp4"), shell::CONVERT_VERBOSE), 0);
  EXPECT_EQ(err_.rfind("Output Files are inCALS format\n", 0), 0u);
}

TEST_F(Converter, TransitionListsAreFreedAfterASuccess) {
  write_file(path("t.qmv"), words({1, 8, 0}));
  ASSERT_EQ(convert(path("t.qmv"), path("t.mg4")), 0);
  EXPECT_TRUE(state().coding_line.empty());
  EXPECT_TRUE(state().reference_line.empty());
}

TEST_F(Converter, OddStripsArePaddedAndTheLastIsNot) {
  // Find an image whose first strip ends at an odd offset and whose raster ends odd.
  for (unsigned seed = 1; seed < 40; ++seed) {
    // 600 lines make two strips, of 512 and 88 lines, so there is one boundary where a pad byte
    // may be needed.
    Bitmap b = random_bitmap(90, 600, seed);
    write_file(path("p.qmv"), group4_oracle::qmv_file(b));
    std::remove(path("p.mg4").c_str());
    ASSERT_EQ(convert(path("p.qmv"), path("p.mg4")), 0);
    MorvaneFile m = read_morvane(path("p.mg4"));
    const auto& strip1 = state().strip_byte_counts;
    // The first strip starts at offset 4. With 101 bytes it would end at the odd offset 105, so a
    // zero byte goes there and the second strip starts at 106.
    if ((4 + strip1[0]) % 2 == 1 && m.raster_length % 2 == 1) {
      EXPECT_EQ(m.strip_offsets[1], 4 + strip1[0] + 1);
      EXPECT_EQ(m.bytes[4 + strip1[0]], 0);
      // What follows the raster starts right at its odd end.
      EXPECT_EQ(m.trailer.entries[1].offset, m.raster_length);  // no pad after the last strip
      return;
    }
  }
  // Without this the test would pass without having checked anything if no seed gave a suitable
  // image.
  ADD_FAILURE() << "no image with odd strips found";
}

// The second conversion has no mirror flag and must give the image as it was, so mirroring may not
// carry over from the one before.
TEST_F(Converter, MirrorFollowsTheFlagsOfEachConversion) {
  Bitmap b = random_bitmap(90, 20, 5);
  write_file(path("m.qmv"), group4_oracle::qmv_file(b));
  ASSERT_EQ(convert(path("m.qmv"), path("m1.mg4"), shell::CONVERT_MIRROR), 0);
  EXPECT_TRUE(decode_morvane(read_morvane(path("m1.mg4"))).image == group4_oracle::mirrored(b));
  ASSERT_EQ(convert(path("m.qmv"), path("m2.mg4")), 0);
  EXPECT_TRUE(decode_morvane(read_morvane(path("m2.mg4"))).image == b);
}
