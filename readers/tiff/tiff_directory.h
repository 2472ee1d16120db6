// The front of a TIFF file: the 8-byte header with its byte order and the entries of the
// first image file directory (IFD), and the reading of an entry's values. Every number is
// decoded in the file's byte order as it is read, so later code sees host values only.
// Only the first IFD is read; a BigTIFF header (version 43) is refused.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"
#include "readers/common/fields.h"
#include "shell/status.h"

namespace readers::tiff {

inline constexpr std::uint16_t TIFF_LITTLE_ENDIAN = 0x4949;  // "II"
inline constexpr std::uint16_t TIFF_BIG_ENDIAN = 0x4D4D;     // "MM"
inline constexpr std::uint16_t BIGTIFF_VERSION = 43;
inline constexpr std::size_t TIFF_HEADER_BYTES = 8;
inline constexpr std::size_t TIFF_ENTRY_BYTES = 12;
inline constexpr std::size_t TIFF_TEXT_BYTES = 80;  // a text keeps at most 79 characters

enum TiffType : std::uint16_t {
  TIFF_BYTE = 1,
  TIFF_ASCII = 2,
  TIFF_SHORT = 3,
  TIFF_LONG = 4,
  TIFF_RATIONAL = 5,
};

struct TiffHeader {
  std::uint16_t byte_order = 0;   // TIFF_LITTLE_ENDIAN or TIFF_BIG_ENDIAN
  std::uint16_t version = 0;      // 42 in TIFF files; only BigTIFF's 43 is refused
  std::uint32_t ifd_offset = 0;   // 0 is read as 8
  std::uint16_t entry_count = 0;  // of the first IFD
};

// One directory entry. The value field keeps its four bytes as stored: the values
// themselves when count x value size is at most 4, else the file offset of the values.
struct TiffIfdEntry {
  std::uint16_t tag = 0;
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  std::array<std::uint8_t, 4> value_field{};
};

// The header and the first IFD of one file, and the byte order to decode them with.
struct TiffDirectory {
  TiffHeader header;
  readers::common::ByteOrder order = readers::common::ByteOrder::little;
  std::vector<TiffIfdEntry> entries;  // in file order

  std::uint16_t u16(const std::uint8_t* p) const { return readers::common::load16(p, order); }
  std::uint32_t u32(const std::uint8_t* p) const { return readers::common::load32(p, order); }
};

// Reads the header and then the first IFD. ERR_READ_FAILED when the header, the entry count
// or an entry is cut short; ERR_BAD_DATA for a byte-order mark other than "II" and "MM" or a
// BigTIFF header.
[[nodiscard]] shell::Status read_tiff_header(platform::File& input, TiffDirectory& dir);

// Reads the IFD at `offset`: its entry count and every entry. ERR_READ_FAILED when cut short.
[[nodiscard]] shell::Status read_tiff_ifd(platform::File& input, TiffDirectory& dir, std::uint32_t offset);

// The single value of an entry: the first byte (BYTE) or the first 16-bit word (SHORT) of the
// value field, zero-extended; for every other type the 32-bit value field.
std::uint32_t get_ifd_entry_value(const TiffDirectory& dir, const TiffIfdEntry& entry);

// Reads all `count` SHORT or LONG values of an entry into `values` (one value, or values in
// the value field, without reading). An entry of another type gives no values. ERR_READ_FAILED
// when the values do not lie within the file's `file_size` bytes or cannot be read.
[[nodiscard]] shell::Status read_ifd_array(platform::File& input, std::uint64_t file_size, const TiffDirectory& dir,
                             const TiffIfdEntry& entry, std::vector<std::uint32_t>& values);

// Reads the RATIONAL the entry points to: numerator / denominator, 0.0 for a denominator of
// 0. ERR_READ_FAILED when it cannot be read.
[[nodiscard]] shell::Status read_ifd_rational(platform::File& input, const TiffDirectory& dir, const TiffIfdEntry& entry,
                                double& value);

// Reads an ASCII entry: at most TIFF_TEXT_BYTES bytes of it, the last of them dropped, up to
// its first NUL. ERR_READ_FAILED when cut short.
[[nodiscard]] shell::Status read_ifd_text(platform::File& input, const TiffDirectory& dir, const TiffIfdEntry& entry,
                            std::string& text);

}  // namespace readers::tiff
