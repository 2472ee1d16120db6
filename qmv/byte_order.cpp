#include "qmv/byte_order.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace qmv {
namespace {

// Layout strings by record kind, from kind -1 on.
constexpr std::array<std::string_view, LAYOUT_KINDS> record_layouts = {
    "16cssss20(ssssll)",              // -1: QmvTrailer, 344 bytes
    "",                               //  0
    "",                               //  1: the raster
    "ssss(2d2ddssssssl144c)",         //  2: ImageRecord, 208 bytes
    "ssss256l",                       //  3: StripDirectory, 1032 bytes
    "4(2d2ddssssssl144c)",            //  4: four ImageRecord bodies, 800 bytes
    "2cs4c20d",                       //  5: QmvRubRecord, 168 bytes
    "ssss(2d2d2d2dddsscc144c16c2c)",  //  6: 256 bytes
    "",                               //  7
    "ssss(2d2ddssssssl144c)",         //  8: ImageRecord layout
    "",                               //  9
    "ssss(2d2ddssssssl144c)",         // 10: ImageRecord layout
    "",                               // 11
    "s256c",                          // 12: 258 bytes
    "ss256l",                         // 13: 1028 bytes
    "ssss(ddddddsssssss50c144c)",     // 14: 264 bytes
    "", "", "", "", "",               // 15..19
};

// The Group 4 export's kind 4: nine ImageRecord bodies, 1800 bytes.
constexpr std::string_view group4_export_kind4_layout = "9(2d2ddssssssl144c)";

constexpr int MAX_GROUP_DEPTH = 8;

// Walks a layout over a record. With no data it only measures; with data it reverses every
// multi-byte field it passes. The cursor counts the bytes walked.
struct LayoutWalker {
  std::string_view layout;
  std::uint8_t* data = nullptr;
  std::size_t cursor = 0;
  bool malformed = false;

  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  std::size_t read_count(std::size_t& pos) const {
    if (pos >= layout.size() || !is_digit(layout[pos])) return 1;
    std::size_t count = 0;
    while (pos < layout.size() && is_digit(layout[pos])) {
      count = std::min<std::size_t>(count * 10 + static_cast<std::size_t>(layout[pos] - '0'), 1u << 20);
      ++pos;
    }
    return count;
  }

  static std::size_t field_bytes(char letter) {
    switch (letter) {
      case 'c': return 1;
      case 's': return 2;
      case 'l': return 4;
      case 'd': return 8;
      default: return 0;
    }
  }

  void apply_field(std::size_t size) {
    if (data != nullptr && size > 1) std::reverse(data + cursor, data + cursor + size);
    cursor += size;
  }

  // The position just past the ")" that closes the group opened before `pos`.
  std::size_t skip_group(std::size_t pos) const {
    int depth = 1;
    for (; pos < layout.size(); ++pos) {
      if (layout[pos] == '(') ++depth;
      if (layout[pos] == ')' && --depth == 0) return pos + 1;
    }
    return pos;
  }

  // Applies the items from `pos` up to the ")" of the current group or the end; returns the
  // position of that ")" (or the end).
  std::size_t walk_items(std::size_t pos, int depth) {
    while (pos < layout.size() && layout[pos] != ')') {
      std::size_t count = read_count(pos);
      if (pos >= layout.size()) break;
      char item = layout[pos];
      if (item == '(') {
        std::size_t end = skip_group(pos + 1);
        if (depth >= MAX_GROUP_DEPTH) {
          malformed = true;
          return layout.size();
        }
        for (std::size_t i = 0; i < count && !malformed; ++i) walk_items(pos + 1, depth + 1);
        pos = end;
      } else {
        std::size_t size = field_bytes(item);
        for (std::size_t i = 0; i < count && size != 0; ++i) apply_field(size);
        ++pos;
      }
    }
    return pos;
  }
};

bool has_layout_slot(int kind) { return kind >= FIRST_LAYOUT_KIND && kind < FIRST_LAYOUT_KIND + LAYOUT_KINDS; }

}  // namespace

double swap64(double v) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  bits = ((bits & 0x00000000FFFFFFFFull) << 32) | (bits >> 32);
  bits = ((bits & 0x0000FFFF0000FFFFull) << 16) | ((bits >> 16) & 0x0000FFFF0000FFFFull);
  bits = ((bits & 0x00FF00FF00FF00FFull) << 8) | ((bits >> 8) & 0x00FF00FF00FF00FFull);
  return std::bit_cast<double>(bits);
}

std::string_view record_layout(int kind, LayoutTable table) {
  if (!has_layout_slot(kind)) return std::string_view();
  if (table == LayoutTable::group4_export && kind == 4) return group4_export_kind4_layout;
  return record_layouts[static_cast<std::size_t>(kind - FIRST_LAYOUT_KIND)];
}

std::size_t record_layout_bytes(int kind, LayoutTable table) {
  LayoutWalker measure{record_layout(kind, table)};
  measure.walk_items(0, 0);
  return measure.cursor;
}

bool convert_record_order(std::span<std::uint8_t> record, std::uint16_t mark, int kind, LayoutTable table) {
  if (mark == HOST_BYTE_ORDER) return true;
  if (!has_layout_slot(kind)) return false;
  if (record_layout_bytes(kind, table) > record.size()) return false;
  LayoutWalker walker{record_layout(kind, table), record.data()};
  walker.walk_items(0, 0);
  return true;
}

}  // namespace qmv
