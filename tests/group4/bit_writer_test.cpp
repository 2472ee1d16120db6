/*
 * Checks the Group 4 code tables and the bit writer that packs their codes into bytes. Most writer
 * tests pass a small function to a helper, which prepares a fresh writer, lets the function put
 * codes, flushes and returns the bytes collected in memory. Expected bits are built as strings of
 * 0 and 1 from the T.4 code list, so they do not depend on the packing under test. The last test
 * drives the writer by hand, because it expects an error status where the helper expects 0.
 */
#include "ccitt/group4_bit_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "ccitt/group4_codes.h"
#include "memory_output.h"
#include "test_support.h"
#include "tools/group4_oracle/group4_oracle.h"

using ccitt::Group4BitOrder;
using ccitt::Group4BitWriter;
using testing_support::Bytes;
using group4_oracle::bit_string;

namespace {

// Runs `put` on a fresh writer of that bit order and returns the bytes its flush wrote.
template <class Put>
Bytes written(Group4BitOrder order, Put put) {
  group4_test::MemoryOutput out;
  Group4BitWriter writer(out, order, ccitt::group4_tables());
  // The buffer has to be set up before the first code is put, and the bytes are complete only
  // after the flush, which writes the last, partly filled ones.
  writer.init_bit_buffer();
  put(writer);
  writer.flush_bit_buffer();
  EXPECT_EQ(writer.status(), 0);
  return out.bytes;
}

std::string run_bits(std::int32_t length, int colour) {
  // With the first bit in the highest position, the bytes read from left to right give the code
  // strings unchanged, so they can be compared with joined table entries.
  return bit_string(written(Group4BitOrder::msb_first,
                            [&](Group4BitWriter& w) { w.put_run(length, colour); }));
}

// The code of a value in the T.4 table of a colour.
std::string t4(int colour, int value) {
  auto c = colour == 0 ? ccitt::CodeColour::white : ccitt::CodeColour::black;
  // The result is used without a null check, so the value must have a code of its own: 0 to 63, or
  // a multiple of 64 up to 2560.
  return std::string(ccitt::find_mh_code(c, value)->bits);
}

// `bits` padded with zeros to the byte boundary; one zero byte more on a boundary.
std::string padded(std::string bits) {
  // Five bits get three zeros; eight bits get eight, as 8 - 8 % 8 is 8. This matches the flush,
  // which adds a zero byte even on a boundary.
  bits += std::string(8 - bits.size() % 8, '0');
  return bits;
}

}  // namespace

TEST(Group4Codes, ModeTableHoldsTheT6Codes) {
  const ccitt::CodeTable modes = ccitt::build_code_table(ccitt::group4_mode_codes());
  struct Case { std::int32_t value; std::uint32_t bits; std::uint32_t length; };
  const Case cases[] = {{ccitt::CODE_PASS, 0b0001, 4}, {ccitt::CODE_HORIZONTAL, 0b001, 3},
                        {0, 0b1, 1},      {1, 0b011, 3},     {2, 0b000011, 6},
                        {3, 0b0000011, 7}, {-1, 0b010, 3},   {-2, 0b000010, 6},
                        {-3, 0b0000010, 7}};
  for (const Case& c : cases) {
    const ccitt::PackedCode* code = modes.find(c.value);
    ASSERT_NE(code, nullptr) << c.value;
    EXPECT_EQ(code->bits, c.bits) << c.value;
    EXPECT_EQ(code->length, c.length) << c.value;
  }
  // The vertical modes end at 3 either way, so an offset of 4 must find nothing.
  EXPECT_EQ(modes.find(4), nullptr);
  EXPECT_EQ(modes.find(64), nullptr);
}

TEST(Group4Codes, RunTablesHoldEveryT4RunCodeAndNoEol) {
  const ccitt::Group4CodeTables tables = ccitt::build_group4_tables();
  for (int colour = 0; colour < 2; ++colour) {
    const ccitt::CodeTable& table = colour == 0 ? tables.white : tables.black;
    int count = 0;
    for (int v = 0; v <= 2560; ++v) {
      if (table.find(v) != nullptr) ++count;
    }
    // 64 terminating codes (0 to 63), 27 make-up codes (64 to 1728) and 13 extended ones (1792 to
    // 2560) give 104.
    EXPECT_EQ(count, 104);
    EXPECT_EQ(table.find(-1), nullptr);  // the EOL values are not runs
    EXPECT_EQ(table.find(2624), nullptr);
  }
  EXPECT_EQ(tables.white.find(7)->bits, 0b1111u);
  EXPECT_EQ(tables.black.find(2)->bits, 0b11u);
}

TEST(Group4Codes, BadCodeStringsGiveNoCode) {
  // The first three strings hold a character that is no binary digit, no digits at all, and too
  // many digits. The good entry comes last, to show that bad ones before it do not stop the
  // building.
  const ccitt::MhCode sources[] = {{5, "0x1"}, {6, ""}, {7, "00000000000000001"}, {8, "10"}};
  const ccitt::CodeTable table = ccitt::build_code_table(sources);
  EXPECT_EQ(table.find(5), nullptr);
  EXPECT_EQ(table.find(6), nullptr);
  EXPECT_EQ(table.find(7), nullptr);
  ASSERT_NE(table.find(8), nullptr);
}

TEST(Group4BitWriter, PassCodeInBothBitOrders) {
  const auto pass = [](Group4BitWriter& w) { w.put_code(w.tables().modes, ccitt::CODE_PASS); };
  // The code 0001 has its one as fourth bit: counted from the lowest bit that is bit 3, 0x08; from
  // the highest it is 0x10.
  EXPECT_EQ(written(Group4BitOrder::lsb_first, pass), (Bytes{0x08}));
  EXPECT_EQ(written(Group4BitOrder::msb_first, pass), (Bytes{0x10}));
}

TEST(Group4BitWriter, EofbAloneIsThreeBytesAndAZeroByte) {
  const auto eofb = [](Group4BitWriter& w) { w.put_eofb(); };
  // The EOFB is 000000000001 twice, 24 bits. They end on a byte boundary, hence the fourth byte.
  EXPECT_EQ(written(Group4BitOrder::lsb_first, eofb), (Bytes{0x00, 0x08, 0x80, 0x00}));
  EXPECT_EQ(written(Group4BitOrder::msb_first, eofb), (Bytes{0x00, 0x10, 0x01, 0x00}));
}

TEST(Group4BitWriter, RunsUseMakeUpCodesUpTo2560) {
  EXPECT_EQ(run_bits(0, 0), padded(t4(0, 0)));
  EXPECT_EQ(run_bits(63, 1), padded(t4(1, 63)));
  // A make-up code needs a terminating code after it, even for a rest of 0.
  EXPECT_EQ(run_bits(64, 0), padded(t4(0, 64) + t4(0, 0)));
  EXPECT_EQ(run_bits(2560, 1), padded(t4(1, 2560) + t4(1, 0)));
  EXPECT_EQ(run_bits(2624, 0), padded(t4(0, 2560) + t4(0, 64) + t4(0, 0)));
  // 5200 - 2 * 2560 = 80, which is 64 + 16.
  EXPECT_EQ(run_bits(5200, 1), padded(t4(1, 2560) + t4(1, 2560) + t4(1, 64) + t4(1, 16)));
  EXPECT_EQ(run_bits(1791, 0), padded(t4(0, 1728) + t4(0, 63)));
}

TEST(Group4BitWriter, FullBuffersAreWrittenInOrderAndTheFlushAddsAZeroByte) {
  // 24577 bytes of V0 codes (all one bits) end on a byte boundary.
  const std::size_t bytes = ccitt::GROUP4_BUFFER_BYTES + 1;
  Bytes out = written(Group4BitOrder::lsb_first, [&](Group4BitWriter& w) {
    // The value 0 is V0, the single bit 1, so eight of them fill a byte; the one byte beyond the
    // buffer size makes the writer empty a full buffer and go on.
    for (std::size_t i = 0; i < bytes * 8; ++i) w.put_code(w.tables().modes, 0);
  });
  ASSERT_EQ(out.size(), bytes + 1);
  for (std::size_t i = 0; i < bytes; ++i) ASSERT_EQ(out[i], 0xFF) << i;
  EXPECT_EQ(out.back(), 0x00);
}

TEST(Group4BitWriter, AMixOfLengthsPacksFirstBitFirst) {
  std::string expected;
  Bytes out = written(Group4BitOrder::msb_first, [&](Group4BitWriter& w) {
    for (int i = 0; i < 3000; ++i) {
      // 7 and 24 share no factor, so any 24 successive steps use each length from 1 to 24 once: 1,
      // 8, 15, 22, 5 and so on.
      int length = 1 + (i * 7) % 24;
      // The product wraps modulo 2^32, which is well defined for unsigned values, and the mask
      // keeps the low `length` bits.
      std::uint32_t bits = static_cast<std::uint32_t>(i * 2654435761u) & ((1u << length) - 1);
      w.put_bits(bits, static_cast<std::uint32_t>(length));
      for (int b = length - 1; b >= 0; --b) expected += (bits >> b) & 1 ? '1' : '0';
    }
  });
  EXPECT_EQ(bit_string(out), padded(expected));
}

TEST(Group4BitWriter, AFailureIsKeptAndNothingMoreIsWritten) {
  struct Case {
    const char* name;
    std::size_t room;  // bytes the output stores before it fails
    void (*put)(Group4BitWriter&);
    shell::Status expected;
  };
  const Case cases[] = {
      {"a value without a code", ~std::size_t{0},
       [](Group4BitWriter& w) {
         w.put_code(w.tables().modes, 4);
         w.put_eofb();
       },
       shell::ERR_CODE_CONFLICT},
      {"a negative run", ~std::size_t{0}, [](Group4BitWriter& w) { w.put_run(-1, 0); }, shell::ERR_CODE_CONFLICT},
      {"a short write of the flush", 0, [](Group4BitWriter& w) { w.put_eofb(); }, shell::ERR_WRITE_FAILED},
      {"a short write of a full buffer", 100,
       [](Group4BitWriter& w) {
         // Three buffers' worth of bytes: the first full buffer fails, and the later ones must not
         // reach the output.
         for (std::size_t i = 0; i < 3 * ccitt::GROUP4_BUFFER_BYTES; ++i) w.put_bits(0xFF, 8);
       },
       shell::ERR_WRITE_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    group4_test::MemoryOutput out;
    out.room = c.room;
    Group4BitWriter writer(out, Group4BitOrder::lsb_first, ccitt::group4_tables());
    writer.init_bit_buffer();
    c.put(writer);
    writer.flush_bit_buffer();
    const int writes = out.writes;
    writer.put_eofb();
    writer.flush_bit_buffer();
    EXPECT_EQ(writer.status(), c.expected);
    EXPECT_EQ(out.writes, writes);  // nothing is tried after the failure
    // No write for the code conflicts, one for the short writes.
    EXPECT_LE(writes, 1);
    // This holds for a room of 100 too: the output has to refuse a block that does not fit as a
    // whole.
    EXPECT_TRUE(out.bytes.empty());
  }
}
