// Blocks of an "MM" input carried into a Morvane Group 4 file by the Group 4 export's own
// layout table, whose kind 4 is nine ImageRecord bodies (1800 bytes) rather than four.
#include "g4export_fixture.h"

using namespace g4test;
using testing_support::read_file;
using testing_support::write_file;

namespace {

constexpr std::size_t kBodyBytes = 200;  // an ImageRecord without its four leading words

// Body `n` of a kind-4 record, its numbers written by hand in big-endian or little-endian
// order: five doubles, six 16-bit words, one 32-bit word, then 144 name bytes.
Bytes body(int n, bool big_endian) {
  Bytes b;
  auto put = [&](std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      const int shift = 8 * (big_endian ? bytes - 1 - i : i);
      b.push_back(static_cast<std::uint8_t>(v >> shift));
    }
  };
  for (int d = 0; d < 5; ++d) put(0x3FF0000000000000ull + 0x0101010101ull * static_cast<unsigned>(n * 5 + d), 8);
  for (int s = 0; s < 6; ++s) put(0x0102u + 0x1111u * static_cast<unsigned>(s) + static_cast<unsigned>(n), 2);
  put(0x0A0B0C0Du + static_cast<unsigned>(n), 4);
  for (int c = 0; c < 144; ++c) b.push_back(static_cast<std::uint8_t>('a' + (c + n) % 26));
  EXPECT_EQ(b.size(), kBodyBytes);
  return b;
}

Bytes bodies(int first, int count, bool big_endian) {
  Bytes b;
  for (int n = first; n < first + count; ++n) {
    Bytes one = body(n, big_endian);
    b.insert(b.end(), one.begin(), one.end());
  }
  return b;
}

Bytes block_at(const MorvaneFile& m, int entry) {
  const qmv::QmvTrailerEntry& e = m.trailer.entries[static_cast<std::size_t>(entry)];
  return Bytes(m.bytes.begin() + e.offset, m.bytes.begin() + e.offset + e.length);
}

class MmBlockLayouts : public ExportTest {};

}  // namespace

TEST(GroupFourLayoutTable, KindFourIsNineBodiesAndEveryOtherKindIsTheStandardOne) {
  for (int kind = -2; kind <= 21; ++kind) {
    const std::size_t expected = kind == 4 ? 9 * kBodyBytes : qmv::record_layout_bytes(kind);
    EXPECT_EQ(qmv::record_layout_bytes(kind, qmv::LayoutTable::group4_export), expected) << "kind " << kind;
  }
  EXPECT_EQ(qmv::record_layout_bytes(4), 4 * kBodyBytes);
}

TEST_F(MmBlockLayouts, KindFourRecordsOfNineBodiesAreConvertedAndOthersCopiedAsStored) {
  const Bitmap b = random_bitmap(40, 6, 31);
  const Bytes one_record = bodies(0, 9, true);
  const Bytes two_records = bodies(9, 18, true);
  const Bytes four_bodies = bodies(0, 4, true);  // the standard size: not this table's record
  const Bytes input =
      with_trailer(group4_oracle::qmv_file(b),
                   {{4, 0, 1, one_record}, {4, 0, 2, two_records}, {4, 0, 1, four_bodies}},
                   qmv::REVERSE_BYTE_ORDER);
  write_file(path("in.qmv"), input);
  ASSERT_EQ(convert(path("in.qmv"), path("in.mg4")), 0) << out_;
  EXPECT_EQ(read_file(path("in.qmv")), input);

  const MorvaneFile m = read_morvane(path("in.mg4"));
  ASSERT_EQ(m.trailer.entry_count, 6);
  EXPECT_EQ(block_at(m, 3), bodies(0, 9, false));
  EXPECT_EQ(block_at(m, 4), bodies(9, 18, false));
  EXPECT_EQ(block_at(m, 5), four_bodies);
  for (int e = 3; e < 6; ++e) EXPECT_EQ(m.trailer.entries[static_cast<std::size_t>(e)].kind, 4);
}
