// Byte order: the swappers every reader and writer of byte-ordered data uses, explicit
// little- and big-endian field access for encoding records (platform/endian.h's), and the
// RecordLayout conversion of whole records between the order named by a byte-order mark and
// the host order "II".
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/endian.h"

namespace qmv {

// "II": the order every record beside or behind a raster is stored in. "MM" names the reverse.
inline constexpr std::uint16_t HOST_BYTE_ORDER = 0x4949;
inline constexpr std::uint16_t REVERSE_BYTE_ORDER = 0x4D4D;

// The value with its two bytes swapped.
constexpr std::uint16_t swap16(std::uint16_t v) {
  return static_cast<std::uint16_t>((v << 8) | (v >> 8));
}
// The value with its four bytes reversed.
constexpr std::uint32_t swap32(std::uint32_t v) {
  return (v << 24) | ((v << 8) & 0x00FF0000u) | ((v >> 8) & 0x0000FF00u) | (v >> 24);
}
// The double whose eight bytes are those of `v` in reverse order.
double swap64(double v);

// Explicit-order field access on byte buffers (no alignment needed): the platform's, under
// the names the record code uses.
using platform::get_be16;
using platform::get_le16;
using platform::get_le32;
using platform::get_le64;
using platform::get_le_double;
using platform::put_be16;
using platform::put_le16;
using platform::put_le32;
using platform::put_le64;
using platform::put_le_double;

// Record kinds that have a layout: -1 (the trailer) to 19.
inline constexpr int FIRST_LAYOUT_KIND = -1;
inline constexpr int LAYOUT_KINDS = 21;

// Whose table of layouts: the Group 4 export holds kind 4 as nine ImageRecord bodies (1800
// bytes) where the QMV programs hold four (800 bytes); every other kind is the same.
enum class LayoutTable { standard, group4_export };

// The layout string of `kind` ("" for kinds without one and for kinds outside -1..19).
// Items: an optional decimal count, then c (1 byte, kept), s (2 bytes swapped), l (4 bytes
// reversed), d (8 bytes reversed) or a parenthesised group of items.
std::string_view record_layout(int kind, LayoutTable table = LayoutTable::standard);

// The number of bytes the layout of `kind` walks over (0 for an empty layout).
std::size_t record_layout_bytes(int kind, LayoutTable table = LayoutTable::standard);

// Converts `record` in place between the order `mark` names and the host order; the same call
// converts back. Returns true when done: always for the host mark (nothing changes); for
// another mark false when `kind` has no layout slot (below -1, or 20 and above) or the layout
// is longer than `record`, in which case nothing is changed. Callers turn false into
// ERR_LAYOUT_REFUSED.
bool convert_record_order(std::span<std::uint8_t> record, std::uint16_t mark, int kind,
                          LayoutTable table = LayoutTable::standard);

}  // namespace qmv
