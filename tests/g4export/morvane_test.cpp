/*
 * Converts generated QMV bitmaps to Morvane Group 4 files and checks both the layout of the result
 * and its pixels. The successful cases mostly go through convert_and_check, which writes the
 * input, runs the conversion, takes the output apart with read_morvane and has group4_oracle
 * decode the strips for comparison with the source bitmap. Strip lengths come from the export
 * state, which the next conversion replaces, so they must be read before it. The failure cases
 * call convert directly and look at its status. The last test encodes a strip directory without
 * any conversion.
 */
#include "g4export_fixture.h"

#include "g4export/morvane_file.h"

using namespace g4test;
using testing_support::read_file;
using testing_support::write_file;

namespace {

// The checks in the helper are EXPECTs, so one failure does not stop it; accesses that a broken
// file could push out of range therefore have their own guards.
class MorvaneExport : public ExportTest {
 protected:
  // Converts a bitmap's QMV file and checks the whole Morvane file and its pixels.
  MorvaneFile convert_and_check(const Bitmap& bitmap, std::uint16_t flags = 0,
                                const Bytes* input_bytes = nullptr) {
    const std::string input = path("in.qmv"), output = path("in.mg4");
    // With input_bytes given, that file is converted instead, and bitmap must still describe its
    // raster, since the size and pixel checks use it.
    const Bytes bytes = input_bytes ? *input_bytes : group4_oracle::qmv_file(bitmap);
    write_file(input, bytes);
    // The same two names serve each call within a test, so an output left by the previous call
    // must not pass for this one's.
    std::remove(output.c_str());
    EXPECT_EQ(convert(input, output, flags), 0) << out_;
    EXPECT_EQ(read_file(input), bytes);  // the input is only read
    MorvaneFile m = read_morvane(output);
    EXPECT_EQ(m.lines, bitmap.lines);
    EXPECT_EQ(m.width, bitmap.width);
    // Rounds up to whole strips: 512 lines give 1 strip, 513 give (513 + 511) / 512 = 2.
    const std::size_t strips = (static_cast<std::size_t>(bitmap.lines) + 511) / 512;
    EXPECT_EQ(m.strip_offsets.size(), strips);
    EXPECT_EQ(m.directory_lines_per_strip, 512);
    if (!m.strip_offsets.empty()) {
      EXPECT_EQ(m.strip_offsets[0], 4u);
    }
    for (std::uint32_t offset : m.strip_offsets) EXPECT_EQ(offset % 2, 0u);
    // A strip that ends at an odd offset is followed by one zero byte; the last one by nothing.
    for (std::size_t i = 0; i < m.strip_offsets.size(); ++i) {
      const bool last = i + 1 == m.strip_offsets.size();
      // For example, a strip at 4 with 101 bytes ends at 105; a following strip then starts at
      // 106, while as the last strip it makes raster_length 105.
      const std::uint32_t end = m.strip_offsets[i] + state().strip_byte_counts[i];
      const std::uint32_t pad = last ? 0 : end % 2;
      EXPECT_EQ(last ? m.raster_length : m.strip_offsets[i + 1], end + pad) << "strip " << i + 1;
      if (pad == 1 && end < m.bytes.size()) {
        EXPECT_EQ(m.bytes[end], 0) << "pad behind strip " << i + 1;
        ++pads_seen_;
      }
    }
    // The image record starts right at the end of the raster, even when that offset is odd.
    EXPECT_EQ(m.trailer.entries[1].offset, m.raster_length);
    EXPECT_EQ(m.record.magic, qmv::IMAGE_RECORD_MAGIC);
    EXPECT_EQ(m.record.version, 1);
    EXPECT_EQ(m.record.lines, bitmap.lines);
    EXPECT_EQ(m.record.width, bitmap.width);
    EXPECT_EQ(std::string(m.record.name.data()), output);
    group4_oracle::Decoded decoded =
        group4_oracle::decode_group4(m.strips, bitmap.width, bitmap.lines, 512, 2);
    EXPECT_TRUE(decoded.ok) << decoded.messages;
    const Bitmap expected = (flags & shell::CONVERT_MIRROR) ? group4_oracle::mirrored(bitmap) : bitmap;
    EXPECT_TRUE(decoded.image == expected) << "pixels differ, width " << bitmap.width;
    return m;
  }

  // Adds up over the calls of one test; gtest makes a new fixture object for each test, so it
  // starts at 0 there.
  int pads_seen_ = 0;
};

}  // namespace

TEST_F(MorvaneExport, OneLineOnePixel) {
  Bitmap b(1, 1);
  b.at(0, 0) = 1;
  MorvaneFile m = convert_and_check(b);
  EXPECT_EQ(m.trailer.entry_count, 3);  // a QMV 1 input shorter than a trailer is converted
  EXPECT_TRUE(err_.ends_with("\r100% Done...\r\n")) << err_;
}

TEST_F(MorvaneExport, StripsOf512LinesAndTheTrailerEntries) {
  // These give 1, 2, 2 and 4 strips: exactly full, one line over, a partly filled second strip,
  // and 1600 = 3 x 512 + 64.
  for (int lines : {512, 513, 1000, 1600}) {
    MorvaneFile m = convert_and_check(random_bitmap(300, lines, static_cast<unsigned>(lines)));
    ASSERT_EQ(m.trailer.entry_count, 3);
    const auto& e = m.trailer.entries;
    EXPECT_EQ(e[0].kind, 1); EXPECT_EQ(e[0].format, 5); EXPECT_EQ(e[0].revision, 2);
    EXPECT_EQ(e[0].offset, 0u); EXPECT_EQ(e[0].length, m.raster_length);
    EXPECT_EQ(e[1].kind, 2); EXPECT_EQ(e[1].count, 1); EXPECT_EQ(e[1].length, 208u);
    EXPECT_EQ(e[2].kind, 3); EXPECT_EQ(e[2].format, 0x205); EXPECT_EQ(e[2].count, 0);
    // The directory's 1032 bytes are 8 leading bytes and 256 offsets of 4 bytes each.
    EXPECT_EQ(e[2].offset, m.raster_length + 208); EXPECT_EQ(e[2].length, 1032u);
    EXPECT_EQ(m.bytes.size(), m.raster_length + 208 + 1032 + 344);
    // Directory slots beyond the strip count are zero.
    const std::size_t dir = e[2].offset;
    for (std::size_t i = m.strip_offsets.size(); i < 256; ++i) ASSERT_EQ(le32(m.bytes, dir + 8 + 4 * i), 0u);
    EXPECT_EQ(le16(m.bytes, dir + 4), 0);
    EXPECT_EQ(le16(m.bytes, dir + 6), 0);
  }
  // The single strip of the 512-line image is also its last and cannot count here; the other three
  // images have to supply the pad.
  EXPECT_GT(pads_seen_, 0);  // some strip ended at an odd offset
}

TEST_F(MorvaneExport, ManyWidthsAndMirrorMode) {
  for (int width : {1, 2, 9, 31, 1728, 2561, 9999, 32767}) {
    convert_and_check(random_bitmap(width, 40, static_cast<unsigned>(width)));
  }
  // 600 lines make two strips, so mirroring is also checked across a strip boundary.
  convert_and_check(random_bitmap(777, 600, 5), shell::CONVERT_MIRROR);
  // The mirror flag follows each file: mirrored while given, plain again without it.
  convert_and_check(random_bitmap(777, 20, 6), shell::CONVERT_MIRROR);
  // convert makes a new state and new settings for each call, so this would catch a mirror flag
  // kept anywhere else.
  convert_and_check(random_bitmap(777, 20, 6));
}

TEST_F(MorvaneExport, EdgePatterns) {
  // Group 4 make-up codes end at 2560, so longer runs need several: 6000 is 2560 + 2560 + 832 +
  // 48. random_bitmap draws runs of 1 to 40 pixels and does not reach such lengths.
  for (int width : {1, 8, 2560, 2561, 6000, 32767}) {
    Bitmap full(width, 3), alternating(width, 3), edges(width, 3);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < width; ++x) {
        full.at(x, y) = 1;
        // The colour changes at every pixel and each line is the inverse of the one above; at
        // width 1 the lines are 0, 1, 0.
        alternating.at(x, y) = static_cast<std::uint8_t>((x + y) & 1);
        edges.at(x, y) = x == 0 || x == width - 1;
      }
    }
    convert_and_check(Bitmap(width, 3));
    convert_and_check(full);
    convert_and_check(alternating);
    convert_and_check(edges);
  }
}

TEST_F(MorvaneExport, SettingsComeFromTheInputsTrailerAndItsOtherBlocksAreCopied) {
  Bitmap b = random_bitmap(100, 30, 9);
  qmv::ImageRecord stored = default_settings();
  // default_settings has 300, so 400 in the output can only come from the stored record.
  stored.density = 400.0;
  stored.rotation = 2;
  Bytes rubs(2 * 168);
  for (std::size_t i = 0; i < rubs.size(); ++i) rubs[i] = static_cast<std::uint8_t>(i * 7);
  Bytes odd = {1, 2, 3};
  Bytes input = with_trailer(group4_oracle::qmv_file(b),
                             {{2, 0, 1, image_record_block(stored)},
                              {5, 0, 2, rubs},
                              {16, 0, 0, stored_cals_block('x')},
                              {9, 7, 4, odd}});
  MorvaneFile m = convert_and_check(b, 0, &input);
  EXPECT_EQ(m.record.density, 400.0);
  EXPECT_EQ(m.record.rotation, 2);
  // Three entries of the export's own and three copied blocks: the input's raster and image record
  // entries are replaced, not carried over.
  ASSERT_EQ(m.trailer.entry_count, 6);
  const auto& e = m.trailer.entries;
  EXPECT_EQ(e[3].kind, 5); EXPECT_EQ(e[3].count, 2); EXPECT_EQ(e[3].length, rubs.size());
  // 1240 is the image record's 208 bytes plus the directory's 1032; copied blocks start behind
  // both.
  EXPECT_EQ(e[3].offset, m.raster_length + 1240);
  EXPECT_EQ(Bytes(m.bytes.begin() + e[3].offset, m.bytes.begin() + e[3].offset + e[3].length), rubs);
  EXPECT_EQ(e[4].kind, 16);
  EXPECT_EQ(e[4].offset, e[3].offset + rubs.size());
  EXPECT_EQ(Bytes(m.bytes.begin() + e[4].offset, m.bytes.begin() + e[4].offset + 2054), stored_cals_block('x'));
  EXPECT_EQ(e[5].kind, 9); EXPECT_EQ(e[5].format, 7); EXPECT_EQ(e[5].count, 4);
  // The 3-byte block is followed directly by the 344-byte trailer, so copied blocks get no
  // padding.
  EXPECT_EQ(e[5].offset + 3 + 344, m.bytes.size());
}

TEST_F(MorvaneExport, BlocksOfAnMmInputAreConvertedRecordByRecord) {
  Bitmap b = random_bitmap(64, 10, 3);
  Bytes rubs_ii(2 * 168);
  for (std::size_t i = 0; i < rubs_ii.size(); ++i) rubs_ii[i] = static_cast<std::uint8_t>(i);
  Bytes rubs_mm = rubs_ii;
  for (int r = 0; r < 2; ++r) {
    // Each 168-byte record is reversed by itself, because the layout's field positions count from
    // the start of a record.
    qmv::convert_record_order({rubs_mm.data() + 168 * r, 168}, qmv::REVERSE_BYTE_ORDER, 5);
  }
  Bytes misfit(100, 0x5A);  // length is not count x 168: copied as stored
  Bytes input = with_trailer(group4_oracle::qmv_file(b),
                             {{5, 0, 2, rubs_mm}, {5, 0, 1, misfit}, {16, 0, 0, stored_cals_block('y')}},
                             qmv::REVERSE_BYTE_ORDER);
  MorvaneFile m = convert_and_check(b, 0, &input);
  EXPECT_EQ(m.trailer.byte_order, qmv::HOST_BYTE_ORDER);
  ASSERT_EQ(m.trailer.entry_count, 6);
  const auto& e = m.trailer.entries;
  EXPECT_EQ(Bytes(m.bytes.begin() + e[3].offset, m.bytes.begin() + e[3].offset + e[3].length), rubs_ii);
  EXPECT_EQ(Bytes(m.bytes.begin() + e[4].offset, m.bytes.begin() + e[4].offset + e[4].length), misfit);
  EXPECT_EQ(Bytes(m.bytes.begin() + e[5].offset, m.bytes.begin() + e[5].offset + 2054), stored_cals_block('y'));
}

TEST_F(MorvaneExport, TooManyBlocksOrABlockPastTheEndFailTheConversion) {
  Bitmap b = random_bitmap(64, 10, 4);
  std::vector<Block> many;
  // The input's own trailer holds these 18 and the raster entry, 19 in all. The output needs 3 +
  // 18 = 21, one more than the 20 that 17 blocks lead to.
  for (int i = 0; i < 18; ++i) many.push_back({5, 0, 0, Bytes(4, 1)});
  write_file(path("many.qmv"), with_trailer(group4_oracle::qmv_file(b), many));
  EXPECT_EQ(convert(path("many.qmv"), path("many.mg4")), shell::ERR_BAD_DATA);
  EXPECT_TRUE(shell::is_current_output(path("many.mg4")));  // the driver deletes it

  many.pop_back();  // 17 fit
  write_file(path("fit.qmv"), with_trailer(group4_oracle::qmv_file(b), many));
  EXPECT_EQ(convert(path("fit.qmv"), path("fit.mg4")), 0);
  EXPECT_EQ(read_morvane(path("fit.mg4")).trailer.entry_count, 20);

  // A trailer entry whose block runs past the end of the input.
  Bytes input = with_trailer(group4_oracle::qmv_file(b), {{5, 0, 1, Bytes(168, 0)}});
  // The trailer is the last 344 bytes: 24 bytes, then entries of 16 bytes. Skipping 24 + 16 passes
  // the raster's entry and lands on the block's.
  std::size_t entry3 = input.size() - 344 + 24 + 16;
  qmv::put_le32(input.data() + entry3 + 12, 100000);
  write_file(path("past.qmv"), input);
  EXPECT_EQ(convert(path("past.qmv"), path("past.mg4")), shell::ERR_READ_FAILED);
}

TEST_F(MorvaneExport, AnOutputKindOtherThanCalsIsMorvane) {
  // convert reads export_format_ when it creates the state, so it has to be set before the call.
  export_format_ = g4export::export_format_of(0);
  Bitmap b = random_bitmap(50, 5, 1);
  convert_and_check(b);
  export_format_ = g4export::export_format_of(17);
  convert_and_check(b);
}

TEST(StripDirectory, StoredLittleEndianWithoutLengths) {
  std::array<std::uint32_t, g4export::STRIP_SLOTS> offsets{};
  offsets[0] = 4;
  offsets[1] = 0x01020304;
  auto bytes = g4export::encode_strip_directory(2, 512, offsets);
  EXPECT_EQ(bytes[0], 2); EXPECT_EQ(bytes[1], 0);
  // 512 is 0x0200, so its low byte 0x00 comes first.
  EXPECT_EQ(bytes[2], 0x00); EXPECT_EQ(bytes[3], 0x02);
  EXPECT_EQ(bytes[8], 4);
  EXPECT_EQ(bytes[12], 4); EXPECT_EQ(bytes[13], 3); EXPECT_EQ(bytes[14], 2); EXPECT_EQ(bytes[15], 1);
  // Offsets start at byte 8, so the two that are set end at byte 15 and the unused slots behind
  // them must be zero.
  for (std::size_t i = 16; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0);
}
