/*
 * Builds TIFF files in memory, runs the header reader and the tag parser over them, and checks the
 * status and the image description that come out. Each case goes through parse(), which stores the
 * bytes in a temporary file, loads the directory and then interprets its tags, stopping at the
 * first step that fails. The expected status separates two kinds of damage: ERR_BAD_DATA for a
 * malformed header or tags that are missing or disagree, ERR_READ_FAILED for a structure that
 * reaches outside the file. No test looks at pixels, so the strip data made here is plain zeros.
 */
#include "readers/tiff/tiff_tags.h"

#include <gtest/gtest.h>

#include "readers/tiff/tiff_directory.h"
#include "test_support.h"
#include "tiff/tiff_builder.h"

using readers::tiff::TiffImageInfo;
using testing_support::Bytes;
using testing_support::TempDir;
using tiff_test::basic_image;
using tiff_test::TiffBuilder;

namespace {

// The status of the step that ended the parse, with the fields filled so far. The tests read info
// only after asserting that status is 0.
struct Parsed {
  shell::Status status = 0;
  TiffImageInfo info;
};

Parsed parse(const Bytes& file) {
  TempDir dir;
  testing_support::write_file(dir.file("in.tif"), file);
  platform::File input = platform::File::open_read(dir.file("in.tif"));
  Parsed p;
  readers::tiff::TiffDirectory directory;
  p.status = readers::tiff::read_tiff_header(input, directory);
  // The tags are interpreted only when the directory has loaded, so a header error reaches the
  // test unchanged. The file size goes along because a single strip without a byte count extends
  // to the end of the file.
  if (p.status == 0) p.status = readers::tiff::parse_tiff_tags(directory, p.info, input, file.size());
  return p;
}

}  // namespace

TEST(TiffTags, BothByteOrdersGiveTheSameImage) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "MM" : "II");
    TiffBuilder t(big);
    const std::uint32_t strips = t.data(Bytes(40, 0));
    // 20 lines at 8 per strip make three strips, the last of 4 lines. The rationals are numerator
    // and denominator: 600/2 gives 300, 3/2 gives 1.5 and 1/4 gives 0.25, all exact in binary, so
    // the checks can compare doubles for equality.
    t.short1(256, 13).short1(257, 20).short1(259, 32773).short1(262, 1).short1(278, 8)
        .longs(273, {strips, strips + 10, strips + 20}).shorts(279, {10, 10, 20})
        .rational(282, 300, 1).rational(283, 600, 2).rational(286, 3, 2).rational(287, 1, 4)
        .short1(296, 3).text(271, "AB").text(272, "Scanner model");
    const Parsed p = parse(t.build());
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.info.ImageWidth, 13u);
    EXPECT_EQ(p.info.ImageLength, 20u);
    EXPECT_EQ(p.info.Compression, 32773);
    EXPECT_EQ(p.info.PhotometricInterpretation, 1u);
    EXPECT_EQ(p.info.StripsPerImage, 3u);
    EXPECT_EQ(p.info.StripOffsets, (std::vector<std::uint32_t>{strips, strips + 10, strips + 20}));
    EXPECT_EQ(p.info.StripByteCounts, (std::vector<std::uint32_t>{10, 10, 20}));
    EXPECT_EQ(p.info.XResolution, 300.0);
    EXPECT_EQ(p.info.YResolution, 300.0);
    EXPECT_EQ(p.info.XPosition, 1.5);
    EXPECT_EQ(p.info.YPosition, 0.25);
    EXPECT_EQ(p.info.ResolutionUnit, 3);
    EXPECT_EQ(p.info.Make, "AB");
    EXPECT_EQ(p.info.Model, "Scanner model");
  }
}

TEST(TiffTags, HeaderCases) {
  struct Case {
    const char* name;
    Bytes file;
    shell::Status expected;
  };
  TiffBuilder other_version = basic_image(8, 2);
  other_version.version(41);
  TiffBuilder bigtiff = basic_image(8, 2);
  bigtiff.version(43);
  TiffBuilder bad_mark = basic_image(8, 2);
  // 0x494A differs from both valid marks, 0x4949 (II) and 0x4D4D (MM).
  bad_mark.mark(0x4949 + 1);
  TiffBuilder zero_offset;  // no data before the directory, so it lies at byte 8
  // An image of length 0 is accepted, so this directory can pass without any strip data or byte
  // counts.
  zero_offset.zero_ifd_offset().long1(256, 8).long1(257, 0).long1(273, 0);
  Bytes cut_directory = basic_image(8, 2).build();
  cut_directory.resize(cut_directory.size() - 10);
  Bytes ifd_past_end = basic_image(8, 2).build();
  // Bytes 4 to 7 hold the offset of the first directory. With 0xF0 in byte 4 it is at least 240 in
  // either byte order, further than this small file reaches.
  ifd_past_end[4] = 0xF0;
  const Case cases[] = {
      {"version 41 is read", other_version.build(), 0},
      {"BigTIFF is refused", bigtiff.build(), shell::ERR_BAD_DATA},
      {"neither II nor MM", bad_mark.build(), shell::ERR_BAD_DATA},
      {"first IFD offset 0 reads byte 8", zero_offset.build(), 0},
      {"shorter than a header", Bytes{0x49, 0x49, 42, 0, 8}, shell::ERR_READ_FAILED},
      {"empty file", Bytes{}, shell::ERR_READ_FAILED},
      {"directory cut short", cut_directory, shell::ERR_READ_FAILED},
      {"directory past the end", ifd_past_end, shell::ERR_READ_FAILED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse(c.file).status, c.expected);
  }
}

TEST(TiffTags, StripLayout) {
  {  // no RowsPerStrip: one strip of every line
    const Parsed p = parse(basic_image(8, 30).build());
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.info.StripsPerImage, 1u);
    EXPECT_EQ(p.info.RowsPerStrip, 30u);
  }
  {  // RowsPerStrip 4294967295 means one strip too
    TiffBuilder t = basic_image(8, 30);
    // Taken literally, the value would overflow a 32-bit rounding up: 30 + 4294967295 - 1 wraps to
    // 28, and 28 / 4294967295 gives no strips at all. The parser has to replace it by ImageLength,
    // as the RowsPerStrip check below shows.
    t.long1(278, 4294967295u);
    const Parsed p = parse(t.build());
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.info.StripsPerImage, 1u);
    EXPECT_EQ(p.info.RowsPerStrip, 30u);
  }
  {  // one strip without StripByteCounts runs to the end of the file
    TiffBuilder t;
    const std::uint32_t strip = t.data(Bytes(10, 0));
    t.long1(256, 8).long1(257, 10).long1(273, strip);
    const Bytes file = t.build();
    const Parsed p = parse(file);
    ASSERT_EQ(p.status, 0);
    // The expected count is everything from the strip to the end of the file, not the 10 bytes
    // that were added as data.
    EXPECT_EQ(p.info.StripByteCounts, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(file.size() - strip)}));
  }
  {  // ImageLength 100 with RowsPerStrip 8: 13 strips, the last of 4 lines
    TiffBuilder t;
    std::vector<std::uint32_t> offsets, counts;
    for (std::uint32_t k = 0; k < 13; ++k) {
      offsets.push_back(t.data(Bytes(8, 0)));
      counts.push_back(8);
    }
    t.long1(256, 8).long1(257, 100).short1(278, 8).longs(273, offsets).longs(279, counts);
    const Parsed p = parse(t.build());
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.info.StripsPerImage, 13u);
    EXPECT_EQ(p.info.StripOffsets, offsets);
    EXPECT_EQ(readers::tiff::strip_lines(p.info, 0), 8u);
    EXPECT_EQ(readers::tiff::strip_lines(p.info, 12), 4u);
  }
  {  // two SHORT offsets inside the value field; a SHORT offset above 32767 stays positive
    TiffBuilder t;
    // The filler makes the file long enough for offsets 40000 and 40001 to lie inside it. Read as
    // a signed 16-bit number, 40000 would become -25536.
    t.data(Bytes(40010, 0));
    t.long1(256, 8).long1(257, 2).short1(278, 1).shorts(273, {40000, 40001}).shorts(279, {1, 1});
    const Parsed p = parse(t.build());
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.info.StripOffsets, (std::vector<std::uint32_t>{40000, 40001}));
  }
  {  // thousands of one-line strips, as libtiff writes them
    TiffBuilder t;
    const std::uint32_t data = t.data(Bytes(5000, 0));
    std::vector<std::uint32_t> offsets, counts;
    for (std::uint32_t k = 0; k < 5000; ++k) {
      offsets.push_back(data + k);
      counts.push_back(1);
    }
    t.long1(256, 8).long1(257, 5000).short1(278, 1).longs(273, offsets).longs(279, counts);
    const Parsed p = parse(t.build());
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.info.StripsPerImage, 5000u);
  }
}

TEST(TiffTags, BadStripArraysAreRefused) {
  struct Case {
    const char* name;
    TiffBuilder t;
    shell::Status expected;
  };
  // A valid start for each case: 4 lines at 2 per strip need two strips, so both arrays must have
  // two values. The 64 data bytes follow the 8-byte header, which puts offsets 8 and 10 inside the
  // data.
  auto image = [] {
    TiffBuilder t;
    t.data(Bytes(64, 0));
    t.long1(256, 8).long1(257, 4).short1(278, 2);
    return t;
  };
  // raw() takes the tag, the type code, the count and the bare value field; type 1 is BYTE and
  // type 4 is LONG. Four billion LONG offsets would fill 16 billion bytes, so the count has to be
  // held against the file and not simply believed.
  Case cases[] = {
      {"fewer offsets than strips", image().long1(273, 8).longs(279, {2, 2}), shell::ERR_BAD_DATA},
      {"fewer byte counts than strips", image().longs(273, {8, 10}).long1(279, 2), shell::ERR_BAD_DATA},
      {"several strips, no byte counts", image().longs(273, {8, 10}), shell::ERR_BAD_DATA},
      {"byte counts of type BYTE", image().longs(273, {8, 10}).raw(279, 1, 2, 0x0202), shell::ERR_BAD_DATA},
      {"strip past the end", image().longs(273, {8, 10}).longs(279, {2, 100000}), shell::ERR_READ_FAILED},
      {"offset past the end", image().longs(273, {8, 100000}).longs(279, {2, 2}), shell::ERR_READ_FAILED},
      {"array past the end", image().raw(273, 4, 2, 60000).longs(279, {2, 2}), shell::ERR_READ_FAILED},
      {"four billion offsets", image().raw(273, 4, 4000000000u, 8).longs(279, {2, 2}), shell::ERR_READ_FAILED},
      {"no StripOffsets", image().longs(279, {2, 2}), shell::ERR_BAD_DATA},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse(c.t.build()).status, c.expected);
  }
  TiffBuilder single;
  // Without a byte count the strip length comes from file size minus offset. Here the offset is
  // the larger of the two, and an unsigned subtraction would wrap to a huge length.
  single.long1(256, 8).long1(257, 4).long1(273, 100);  // one strip, offset beyond the file
  EXPECT_EQ(parse(single.build()).status, shell::ERR_READ_FAILED);
}

TEST(TiffTags, ImageTypeAndSize) {
  struct Case {
    const char* name;
    TiffBuilder t;
    shell::Status expected;
  };
  // Width must be 1 to 65535, while length may be 0. Where a case repeats a tag that basic_image
  // has already set, the later entry wins. The 65535 case passes with a byte count of 1, so the
  // tag parser does not compare strip sizes with the image dimensions.
  Case cases[] = {
      {"BitsPerSample 8", basic_image(8, 2).short1(258, 8), shell::ERR_NOT_BILEVEL},
      {"SamplesPerPixel 3", basic_image(8, 2).short1(277, 3), shell::ERR_NOT_BILEVEL},
      {"Thresholding 2", basic_image(8, 2).short1(263, 2), shell::ERR_UNSUPPORTED_IMAGE_TYPE},
      {"Photometric 2", basic_image(8, 2).short1(262, 2), shell::ERR_UNSUPPORTED_IMAGE_TYPE},
      {"Photometric 1", basic_image(8, 2).short1(262, 1), 0},
      {"width 0", basic_image(0, 2), shell::ERR_IMAGE_TOO_LARGE},
      {"width 65536", basic_image(8, 2).long1(256, 65536), shell::ERR_IMAGE_TOO_LARGE},
      {"length 65536", basic_image(8, 2).long1(257, 65536), shell::ERR_IMAGE_TOO_LARGE},
      {"width 65535", basic_image(8, 2).long1(256, 65535).long1(279, 1), 0},
      {"length 0", basic_image(8, 0), 0},
      {"no ImageWidth", TiffBuilder().long1(257, 2).long1(273, 8), shell::ERR_BAD_DATA},
      {"no ImageLength", TiffBuilder().long1(256, 2).long1(273, 8), shell::ERR_BAD_DATA},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse(c.t.build()).status, c.expected);
  }
}

TEST(TiffTags, DefaultsAndTagValues) {
  {
    const Parsed p = parse(basic_image(8, 2).build());
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.info.PhotometricInterpretation, 0u);  // absent: the 1 bits are black
    EXPECT_EQ(p.info.Compression, 1);
    EXPECT_EQ(p.info.ResolutionUnit, 2);
    EXPECT_EQ(p.info.XResolution, 0.0);
    EXPECT_FALSE(p.info.reverse_bits);
    EXPECT_TRUE(p.info.byte_aligned_lines);
  }
  {
    TiffBuilder t = basic_image(8, 2);
    t.short1(266, 2).long1(292, 5).rational(282, 300, 0)  // FillOrder 2, T4Options, x/0
        .text(269, std::string(199, 'n')).text(270, "").text(271, "x", 1)
        .short1(262, 1).short1(262, 0);  // the later of two entries counts
    const Parsed p = parse(t.build());
    ASSERT_EQ(p.status, 0);
    EXPECT_TRUE(p.info.reverse_bits);
    EXPECT_EQ(p.info.XResolution, 0.0);
    // Long text is cut to 79 characters and is no error: 199 go in, the first 79 come out.
    EXPECT_EQ(p.info.DocumentName, std::string(79, 'n'));
    EXPECT_EQ(p.info.ImageDescription, "");
    EXPECT_EQ(p.info.Make, "");
    EXPECT_EQ(p.info.PhotometricInterpretation, 0u);
  }
  {  // text and RATIONAL values that lie past the end of the file
    // Twenty characters, or the 8 bytes of a RATIONAL, do not fit the 4-byte value field, so 90000
    // is taken as a file offset. Even such descriptive tags fail the parse when their value cannot
    // be read.
    EXPECT_EQ(parse(basic_image(8, 2).raw(270, 2, 20, 90000).build()).status, shell::ERR_READ_FAILED);
    EXPECT_EQ(parse(basic_image(8, 2).raw(282, 5, 1, 90000).build()).status, shell::ERR_READ_FAILED);
  }
  {  // a directory of more than 50 entries: every entry counts
    TiffBuilder t = basic_image(8, 2);
    for (std::uint16_t tag = 40000; tag < 40100; ++tag) t.short1(tag, 1);
    // Added behind the 100 unknown tags. A reader that stopped after 50 entries would leave the
    // default 0 here instead of 1.
    t.short1(262, 1);
    const Parsed p = parse(t.build());
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.info.PhotometricInterpretation, 1u);
  }
}

TEST(TiffTags, RepeatedStripArraysAreReadOnceFromTheLastEntry) {
  // Sixty thousand StripOffsets entries, each naming an array of 65536 values: only the last
  // one is read, so the directory costs one pass over the file, not sixty thousand.
  TiffBuilder t;
  const std::uint32_t strip = t.data(Bytes(16, 0));
  const std::uint32_t array = t.data(Bytes(4 * 65536, 0));
  t.long1(256, 8).long1(257, 2);
  // Each entry names 4 * 65536 = 262144 bytes, so reading every array would take over 15 billion
  // bytes. With the four other entries the directory has 60004, still within its 16-bit entry
  // count.
  for (int i = 0; i < 60000; ++i) t.raw(273, 4, 65536, array);
  t.long1(273, strip).long1(279, 2);
  const Parsed p = parse(t.build());
  ASSERT_EQ(p.status, 0);
  // A single offset remains: the last entry replaces the earlier arrays and does not add to them.
  EXPECT_EQ(p.info.StripOffsets, (std::vector<std::uint32_t>{strip}));
}
