/*
 * Code strings pass through parse_code into slot-indexed tables, one per run colour and one for
 * the modes. The pass, horizontal and vertical codes are then copied out of the finished mode
 * table, so that table must be built first. group4_tables shares a single set among its callers.
 */
#include "ccitt/group4_codes.h"

#include <vector>

namespace ccitt {
namespace {

constexpr MhCode kModeCodes[] = {
    {CODE_PASS, "0001"}, {CODE_HORIZONTAL, "001"},
    {0, "1"},            {1, "011"},       {2, "000011"}, {3, "0000011"},
    {-1, "010"},         {-2, "000010"},   {-3, "0000010"},
};

// Packs a code string; false when it is empty, too long or holds another character.
bool parse_code(std::string_view text, PackedCode& code) {
  if (text.empty() || text.size() > 16) return false;
  for (char c : text) {
    if (c != '0' && c != '1') return false;
  }
  code = pack_code(text);
  return true;
}

}  // namespace

CodeTable build_code_table(std::span<const MhCode> sources) {
  CodeTable table;
  for (const MhCode& source : sources) {
    PackedCode code;
    int slot = code_slot(source.value);
    // A skipped entry leaves its slot at length 0, which find reports as nullptr.
    if (slot < 0 || !parse_code(source.bits, code)) continue;
    table.index_[static_cast<std::size_t>(slot)] = code;
  }
  return table;
}

std::span<const MhCode> group4_mode_codes() { return kModeCodes; }

namespace {

// The run-length codes of one colour: the T.4 table without its EOL entries.
CodeTable build_run_table(CodeColour colour) {
  std::vector<MhCode> runs;
  for (const MhCode& code : mh_code_table(colour)) {
    // Negative values would land in the slots of the vertical differences: -1 gets slot 106.
    if (code.value >= 0) runs.push_back(code);
  }
  return build_code_table(runs);
}

}  // namespace

Group4CodeTables build_group4_tables() {
  Group4CodeTables tables{build_run_table(CodeColour::white), build_run_table(CodeColour::black),
                          build_code_table(group4_mode_codes()), {}, {}, {}};
  // find must not return nullptr here, so kModeCodes needs a valid string for both modes and for
  // -3 to 3.
  tables.pass = *tables.modes.find(CODE_PASS);
  tables.horizontal = *tables.modes.find(CODE_HORIZONTAL);
  for (int d = -3; d <= 3; ++d) tables.vertical[static_cast<std::size_t>(d + 3)] = *tables.modes.find(d);
  return tables;
}

const Group4CodeTables& group4_tables() {
  // Writers keep a pointer to this object, so it has to outlive them.
  static const Group4CodeTables tables = build_group4_tables();
  return tables;
}

}  // namespace ccitt
