/*
 * Serves each colour's code words by table, value or length, with mh_length_index fixing every
 * position.
 */
#include "ccitt/t4_tables.h"

#include "ccitt/mh_codes.h"

namespace ccitt {

const MhCodeTable& mh_code_table(CodeColour colour) { return mh_codes(colour); }

const MhCode* find_mh_code(CodeColour colour, int value) {
  const int index = mh_length_index(value);
  return index < 0 ? nullptr : &mh_code_table(colour)[static_cast<std::size_t>(index)];
}

MhCodeLengths mh_code_lengths(CodeColour colour) {
  MhCodeLengths lengths{};
  for (const MhCode& code : mh_code_table(colour)) {
    // Make-up value 128 fills slot 63 + 128 / 64 = 65; a value without an index would cast -1 to a
    // huge subscript.
    lengths[static_cast<std::size_t>(mh_length_index(code.value))] =
        static_cast<std::uint8_t>(code.bits.size());
  }
  return lengths;
}

}  // namespace ccitt
