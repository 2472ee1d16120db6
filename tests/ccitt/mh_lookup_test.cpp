#include "ccitt/mh_lookup.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <vector>

#include "code_tree.h"
#include "ccitt/mh_fixtures.h"
#include "ccitt/t4_tables.h"

using ccitt::CodeColour;
using testing_support::CodeTreeNode;
using ccitt::MhMatch;
using mh_test::Trees;

namespace {

// What walking the tree over the first `available` bits of `bits` finds.
MhMatch walk(const CodeTreeNode& root, std::uint64_t bits, int available) {
  const CodeTreeNode* at = &root;
  for (int depth = 0;; ++depth) {
    if (at->kind == testing_support::NodeKind::leaf) return {at->value, static_cast<std::uint8_t>(depth)};
    if (at->kind == testing_support::NodeKind::empty) return {ccitt::MH_NO_CODE, 0};
    if (depth == available) return {ccitt::MH_END_OF_DATA, 0};
    at = (bits >> (63 - depth)) & 1 ? at->one.get() : at->zero.get();
  }
}

void expect_same(const Trees& trees, CodeColour colour, std::uint64_t bits, int available) {
  const MhMatch expected = walk(trees.of(colour), bits, available);
  const MhMatch got = ccitt::match_mh_code(colour, bits, available);
  ASSERT_EQ(got.value, expected.value) << std::hex << bits << std::dec << " available " << available;
  ASSERT_EQ(got.length, expected.length) << std::hex << bits << std::dec << " available " << available;
}

}  // namespace

TEST(MhLookup, AgreesWithTheCodeTreeOnEveryShortBitString) {
  // Every string of up to 20 bits: past the longest code (19 bits), and every way of running
  // out of bits inside one.
  const Trees trees;
  for (CodeColour colour : {CodeColour::white, CodeColour::black}) {
    for (int available = 0; available <= 20; ++available) {
      for (std::uint64_t p = 0; p < (std::uint64_t{1} << available); ++p) {
        const std::uint64_t bits = available == 0 ? 0 : p << (64 - available);
        expect_same(trees, colour, bits, available);
      }
    }
  }
}

TEST(MhLookup, AgreesWithTheCodeTreeOnLongWindows) {
  // Random windows, weighted towards leading zeros (the EOL codes and the bits that form none).
  const Trees trees;
  std::mt19937_64 rng(5);
  std::uniform_int_distribution<int> available_of(20, 64);
  std::uniform_int_distribution<int> zeros_of(0, 24);
  for (int i = 0; i < 200000; ++i) {
    const int available = available_of(rng);
    std::uint64_t bits = rng() >> zeros_of(rng);
    if (available < 64) bits &= ~(~std::uint64_t{0} >> available);
    for (CodeColour colour : {CodeColour::white, CodeColour::black}) expect_same(trees, colour, bits, available);
  }
}

TEST(MhLookup, AgreesWithCodeTreeDecodeOnBytes) {
  // code_tree_decode itself, at every bit index of a byte, over whole bytes of data.
  const Trees trees;
  std::mt19937_64 rng(9);
  for (int i = 0; i < 20000; ++i) {
    std::vector<std::uint8_t> bytes(1 + rng() % 4);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng() >> (56 + rng() % 8));
    const int skip = static_cast<int>(rng() % 8);
    std::uint64_t bits = 0;
    for (std::size_t k = 0; k < bytes.size(); ++k) bits |= std::uint64_t{bytes[k]} << (56 - 8 * k);
    bits <<= skip;
    const int available = static_cast<int>(8 * bytes.size()) - skip;
    for (CodeColour colour : {CodeColour::white, CodeColour::black}) {
      const std::int16_t expected = testing_support::code_tree_decode(bytes, 7 - skip, trees.of(colour));
      const MhMatch got = ccitt::match_mh_code(colour, bits, available);
      ASSERT_EQ(got.value, expected);
      if (got.length != 0) {
        EXPECT_EQ(got.length, ccitt::find_mh_code(colour, got.value)->bits.size());
      }
    }
  }
}
