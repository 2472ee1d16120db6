/*
 * Checks the run-length code tables against listed values and hand-written codes, then checks the
 * decoding tree built from them. The helpers turn a string of '0' and '1' into bytes and ask the
 * tree for one code at a chosen bit position. Tests that walk the tables show that the tree gives
 * back what they hold; literal codes catch a table that is itself wrong. The last tests separate
 * bits that form no code, data that stops inside a code, and code sets that cannot share one tree.
 */
#include "code_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ccitt/mh_fixtures.h"
#include "ccitt/t4_tables.h"

using ccitt::CodeColour;
using testing_support::CodeTreeNode;
using mh_test::Trees;

namespace {

// Packs a '0'/'1' string into bytes, first bit in the most significant bit, after `skip`
// leading bits of 1 (so a code can start anywhere in a byte).
std::vector<std::uint8_t> pack_bits(const std::string& bits, int skip = 0) {
  // With "11" and a skip of 3 the string is "11111", which packs into the single byte 0xF8; unused
  // low bits of the last byte stay 0.
  std::string all = std::string(static_cast<std::size_t>(skip), '1') + bits;
  std::vector<std::uint8_t> bytes((all.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == '1') bytes[i / 8] = static_cast<std::uint8_t>(bytes[i / 8] | (0x80 >> (i % 8)));
  }
  return bytes;
}

std::int16_t decode(const CodeTreeNode& tree, const std::string& bits, int skip = 0) {
  const auto bytes = pack_bits(bits, skip);
  // Bit positions count down from 7, the most significant bit, so a skip of 3 starts at bit 4 of
  // the first byte.
  return testing_support::code_tree_decode(std::span(bytes).subspan(static_cast<std::size_t>(skip / 8)),
                                 7 - skip % 8, tree);
}

}  // namespace

TEST(T4Tables, HoldEveryRunValueOnceInIndexOrder) {
  for (CodeColour colour : {CodeColour::white, CodeColour::black}) {
    const auto& table = ccitt::mh_code_table(colour);
    // 64 terminating values, 40 make-up values and 8 negative ones give 112 entries; 1792, for
    // example, belongs at index 64 + 27 = 91.
    std::vector<int> expected;
    for (int v = 0; v <= 63; ++v) expected.push_back(v);
    for (int v = 64; v <= 2560; v += 64) expected.push_back(v);
    for (int v = -1; v >= -8; --v) expected.push_back(v);
    ASSERT_EQ(expected.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
      EXPECT_EQ(table[i].value, expected[i]);
      EXPECT_EQ(ccitt::find_mh_code(colour, expected[i]), &table[i]);
    }
    // A run of 65 takes two codes, 64 and 1, so it has no entry of its own; 2624 and -9 lie one
    // step past the ends of their ranges.
    EXPECT_EQ(ccitt::find_mh_code(colour, 65), nullptr);
    EXPECT_EQ(ccitt::find_mh_code(colour, 2624), nullptr);
    EXPECT_EQ(ccitt::find_mh_code(colour, -9), nullptr);
  }
}

TEST(T4Tables, ExtendedMakeUpAndEolCodesAreSharedAndLengthsFollowTheStrings) {
  const auto& white = ccitt::mh_code_table(CodeColour::white);
  const auto& black = ccitt::mh_code_table(CodeColour::black);
  for (std::size_t i = ccitt::mh_length_index(1792); i < ccitt::MH_TABLE_ENTRIES; ++i) {
    EXPECT_EQ(white[i].bits, black[i].bits) << white[i].value;
  }
  for (int k = 0; k < 8; ++k) {
    // -1 is eleven zeros and a one, and each further value puts one more zero in front, so -8 has
    // 12 + 7 = 19 bits.
    EXPECT_EQ(ccitt::find_mh_code(CodeColour::white, -(k + 1))->bits,
              std::string(static_cast<std::size_t>(k), '0') + "000000000001");
  }
  const auto lengths = ccitt::mh_code_lengths(CodeColour::black);
  EXPECT_EQ(lengths[0], 10);                          // black 0: 0000110111
  EXPECT_EQ(lengths[ccitt::mh_length_index(64)], 10);  // black 64: 0000001111
  EXPECT_EQ(lengths[ccitt::mh_length_index(-8)], 19);
  EXPECT_EQ(lengths[112], 0);
  const auto packed = ccitt::pack_code("0000110111");
  // As a number the code loses its leading zeros, so the length of 10 has to be kept beside it.
  EXPECT_EQ(packed.bits, 0x37u);
  EXPECT_EQ(packed.length, 10);
}

TEST(CodeTree, DecodesEveryCodeOfBothTablesAtEveryBitOffset) {
  Trees trees;
  for (CodeColour colour : {CodeColour::white, CodeColour::black}) {
    for (const auto& code : ccitt::mh_code_table(colour)) {
      for (int skip = 0; skip < 8; ++skip) {
        EXPECT_EQ(decode(trees.of(colour), std::string(code.bits), skip), code.value)
            << code.bits << " at offset " << skip;
      }
    }
  }
}

// These codes are spelled out here because the test above takes both the bits and the value from
// the table, and so would pass with a wrong entry.
TEST(CodeTree, DecodesTheCodesOfTheRecommendation) {
  Trees trees;
  struct Case { CodeColour colour; const char* bits; int value; };
  const Case cases[] = {
      {CodeColour::white, "0111", 2},          {CodeColour::white, "00110101", 0},
      {CodeColour::white, "11011", 64},        {CodeColour::white, "00000001000", 1792},
      {CodeColour::black, "11", 2},            {CodeColour::black, "0000110111", 0},
      {CodeColour::black, "0000001111", 64},   {CodeColour::white, "000000000001", -1},
      {CodeColour::black, "000000000001", -1}, {CodeColour::white, "0000000000000000001", -8},
      {CodeColour::black, "0000000000000000001", -8},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(trees.of(c.colour), c.bits), c.value) << c.bits;
}

TEST(CodeTree, BitsThatLeadNowhereOrRunOutAreReported) {
  Trees trees;
  // EOL may follow at most 7 fill zeros: 19 zeros are no code.
  EXPECT_EQ(decode(trees.white, std::string(19, '0') + "1"), ccitt::MH_NO_CODE);
  EXPECT_EQ(decode(trees.black, std::string(19, '0') + "1"), ccitt::MH_NO_CODE);
  // Eight zeros then a one start no white code.
  EXPECT_EQ(decode(trees.white, "000000001000"), ccitt::MH_NO_CODE);
  // A code cut off by the end of the bytes.
  const std::vector<std::uint8_t> cut = {0x00};  // "00000000": the start of a long code
  // All eight bits are used up before a code is complete, which must not be reported as
  // MH_NO_CODE: further data could still complete it.
  EXPECT_EQ(testing_support::code_tree_decode(cut, 7, trees.white), ccitt::MH_END_OF_DATA);
  EXPECT_EQ(testing_support::code_tree_decode({}, 7, trees.black), ccitt::MH_END_OF_DATA);
}

TEST(CodeTree, ACodeContinuesIntoTheNextByte) {
  Trees trees;
  // White 1792 "00000001000" starting at bit index 2 of the first byte.
  const std::vector<std::uint8_t> bytes = {0xF8, 0x08};  // 11111 000 | 00001000
  EXPECT_EQ(testing_support::code_tree_decode(bytes, 2, trees.white), 1792);
}

TEST(CodeTree, FaultyTablesAreRefused) {
  CodeTreeNode root;
  EXPECT_EQ(testing_support::code_tree_insert("0", 1, root), 0);
  // "0" is already a complete code, so no longer code may start with it; the second "1" below is
  // refused as a duplicate.
  EXPECT_EQ(testing_support::code_tree_insert("01", 2, root), shell::ERR_CODE_CONFLICT);
  EXPECT_EQ(testing_support::code_tree_insert("1", 3, root), 0);
  EXPECT_EQ(testing_support::code_tree_insert("1", 4, root), shell::ERR_CODE_CONFLICT);
  CodeTreeNode other;
  EXPECT_EQ(testing_support::code_tree_insert("0x1", 1, other), shell::ERR_BAD_CCITT_CODE);
  EXPECT_EQ(testing_support::code_tree_insert("11", 1, other), 0);
  EXPECT_EQ(testing_support::code_tree_insert("1", 2, other), shell::ERR_CODE_CONFLICT);  // ends on a node

  testing_support::code_tree_free(root);
  EXPECT_EQ(root.kind, testing_support::NodeKind::empty);
  // A freed tree must still be usable as an empty one, where every lookup ends at the root without
  // a code.
  EXPECT_EQ(testing_support::code_tree_decode(std::vector<std::uint8_t>{0}, 7, root), ccitt::MH_NO_CODE);
}
