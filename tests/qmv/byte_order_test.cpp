/*
 * Tests the swapping of single values and of whole records between big-endian (MM) and
 * little-endian (II) order. Records are converted in place, following a layout chosen by kind, and
 * the results are compared with bytes written by hand or with the output of encode_image_record.
 * The same sample image record exists twice, as big-endian bytes and as a struct, and the two must
 * be changed together. The expected bytes assume a little-endian host.
 */
#include "qmv/byte_order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmv/image_record.h"
#include "test_support.h"

using testing_support::Bytes;
using testing_support::from_hex;
using testing_support::to_hex;

TEST(ByteOrder, SwappersReverseTheBytes) {
  EXPECT_EQ(qmv::swap16(0x1234), 0x3412);
  EXPECT_EQ(qmv::swap32(0x11223344u), 0x44332211u);
  const double v = 1.5;  // 3F F8 00 00 00 00 00 00
  double swapped = qmv::swap64(v);
  std::uint8_t bytes[8];
  // Compared as bytes, because the swapped pattern read as a double is a meaningless tiny number.
  std::memcpy(bytes, &swapped, 8);
  std::uint8_t original[8];
  std::memcpy(original, &v, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], original[7 - i]);
  EXPECT_EQ(qmv::swap64(swapped), v);
}

TEST(ByteOrder, EveryLayoutCoversTheBytesOfItsRecord) {
  struct Case { int kind; std::size_t bytes; };
  // The trailer, kind -1, has 24 bytes of header and 20 entries of 16, which makes 344. A size of
  // 0 is returned both for kinds with an empty layout, such as 19, and for kinds outside the
  // table, such as 20 and -2; only convert_record_order tells these apart.
  const Case cases[] = {{-1, 344}, {0, 0},    {1, 0},    {2, 208},  {3, 1032}, {4, 800}, {5, 168},
                        {6, 256},  {7, 0},    {8, 208},  {9, 0},    {10, 208}, {11, 0},  {12, 258},
                        {13, 1028}, {14, 264}, {15, 0},  {19, 0},   {20, 0},   {-2, 0}};
  for (const auto& c : cases) EXPECT_EQ(qmv::record_layout_bytes(c.kind), c.bytes) << "kind " << c.kind;
}

namespace {

// An ImageRecord written field by field in big-endian order, by hand.
Bytes big_endian_image_record() {
  Bytes b = from_hex(
      "4d4d 0001 0bb8 0960"                 // magic, version, lines 3000, width 2400
      "3ff8000000000000 c000000000000000"   // x 1.5, y -2.0
      "3ff0000000000000 4072c00000000000"   // scale 1.0, density 300.0
      "bff0000000000000"                    // reserved_real -1.0
      "ffff 0003 0001 0005 0007 0102"       // skip -1, speckle 3, rotation 1, mode 5, colour 7, 0x0102
      "0a0b0c0d");                          // reserved_long
  // The fields above take 64 bytes and the name 144, together 208. The name is text and keeps its
  // order in both encodings.
  Bytes name(144, 0);
  std::memcpy(name.data(), "ab", 2);
  b.insert(b.end(), name.begin(), name.end());
  return b;
}

// Must hold the same values as big_endian_image_record. Values such as 0x0102 and 0x0A0B0C0D have
// a different byte in each place, so a swap of the wrong width is noticed.
qmv::ImageRecord sample_record() {
  qmv::ImageRecord r;
  r.magic = 0x4D4D;
  r.version = 1;
  r.lines = 3000;
  r.width = 2400;
  r.x_position = 1.5;
  r.y_position = -2.0;
  r.scale = 1.0;
  r.density = 300.0;
  r.reserved_real = -1.0;
  r.skip_factor = -1;
  r.speckle_limit = 3;
  r.rotation = 1;
  r.image_mode = 5;
  r.color = 7;
  r.reserved_short = 0x0102;
  r.reserved_long = 0x0A0B0C0D;
  r.name[0] = 'a';
  r.name[1] = 'b';
  return r;
}

}  // namespace

TEST(ByteOrder, ImageRecordFromMmMatchesTheHandWrittenEncoding) {
  Bytes record = big_endian_image_record();
  ASSERT_EQ(record.size(), 208u);
  ASSERT_TRUE(qmv::convert_record_order(record, qmv::REVERSE_BYTE_ORDER, 2));
  qmv::ImageRecordBytes expected = qmv::encode_image_record(sample_record());
  EXPECT_EQ(to_hex(record), to_hex(Bytes(expected.begin(), expected.end())));
  // The conversion is its own inverse.
  ASSERT_TRUE(qmv::convert_record_order(record, qmv::REVERSE_BYTE_ORDER, 2));
  EXPECT_EQ(record, big_endian_image_record());
}

TEST(ByteOrder, ImageRecordEncodingRoundTrips) {
  qmv::ImageRecordBytes bytes = qmv::encode_image_record(sample_record());
  // The encoding is little-endian: 3000 is 0x0BB8 and appears as b8 0b, 2400 is 0x0960 and appears
  // as 60 09.
  EXPECT_EQ(to_hex(Bytes(bytes.begin(), bytes.begin() + 8)), "4d 4d 01 00 b8 0b 60 09");
  qmv::ImageRecord back = qmv::decode_image_record(bytes);
  // Encoding again compares the whole 208 bytes without naming each field.
  EXPECT_EQ(qmv::encode_image_record(back), bytes);
}

TEST(ByteOrder, TrailerFromMmSwapsWordsAndEntriesButNotTheSignature) {
  Bytes mm = from_hex("0000000000000000 1a1a55647382434a 4d4d ffff 0002 0003");
  // The mark 4d4d reads the same both ways, so a converted trailer still says MM although its
  // other words are now in host order.
  Bytes ii = from_hex("0000000000000000 1a1a55647382434a 4d4d ffff 0200 0300");
  // An entry is four 16-bit words and two 32-bit ones, each swapped in its own width: 0000012c,
  // which is 300, becomes 2c010000.
  const Bytes mm_entry = from_hex("0001 0002 0002 0000 00000000 0000012c");
  const Bytes ii_entry = from_hex("0100 0200 0200 0000 00000000 2c010000");
  for (int e = 0; e < 20; ++e) {
    mm.insert(mm.end(), mm_entry.begin(), mm_entry.end());
    ii.insert(ii.end(), ii_entry.begin(), ii_entry.end());
  }
  ASSERT_EQ(mm.size(), 344u);
  ASSERT_TRUE(qmv::convert_record_order(mm, qmv::REVERSE_BYTE_ORDER, -1));
  EXPECT_EQ(to_hex(mm), to_hex(ii));
}

TEST(ByteOrder, HostMarkAndEmptyLayoutsChangeNothingAndKindsBeyondTheTableAreRefused) {
  const Bytes original = big_endian_image_record();
  struct Case { std::uint16_t mark; int kind; bool accepted; };
  // Under the host's own mark there is nothing to do, so even kind 300 is accepted. Under the
  // reverse mark the kind must be in the table and the record long enough for its layout; a
  // refused record is left as it was.
  const Case cases[] = {
      {qmv::HOST_BYTE_ORDER, 2, true},      {qmv::HOST_BYTE_ORDER, 20, true},
      {qmv::HOST_BYTE_ORDER, 300, true},    {qmv::REVERSE_BYTE_ORDER, 19, true},
      {qmv::REVERSE_BYTE_ORDER, 0, true},   {qmv::REVERSE_BYTE_ORDER, 20, false},
      {qmv::REVERSE_BYTE_ORDER, -2, false}, {qmv::REVERSE_BYTE_ORDER, 3, false},  // 1032 > 208 bytes
  };
  for (const auto& c : cases) {
    Bytes record = original;
    EXPECT_EQ(qmv::convert_record_order(record, c.mark, c.kind), c.accepted) << c.mark << " " << c.kind;
    EXPECT_EQ(record, original) << c.mark << " " << c.kind;
  }
}

TEST(ByteOrder, RubRecordSwapsOnlyItsRevisionAndValues) {
  // The revision is the word at offset 2 and the values are doubles from offset 8 on; 1.0 is 3ff0
  // followed by zeros and ends up as zeros followed by f03f.
  Bytes mm = from_hex("0000 0002 00000000 3ff0000000000000");
  mm.resize(168, 0);
  ASSERT_TRUE(qmv::convert_record_order(mm, qmv::REVERSE_BYTE_ORDER, 5));
  Bytes ii = from_hex("0000 0200 00000000 000000000000f03f");
  ii.resize(168, 0);
  EXPECT_EQ(mm, ii);
}
