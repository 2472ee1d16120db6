/*
 * Reads a TIFF file's header and directory and fetches the values its entries describe.
 * read_tiff_header must come first: it finds the byte order, stores it in the TiffDirectory and
 * goes on to read_tiff_ifd, and every later number is decoded through that order. Entries keep
 * their four value bytes undecoded, because only type and count tell whether they hold the value
 * or a file offset. The getters make that choice when a value is wanted.
 */
#include "readers/tiff/tiff_directory.h"

#include <algorithm>
#include <new>

namespace readers::tiff {
namespace {

bool read_at(platform::File& input, std::uint64_t offset, std::uint8_t* out, std::size_t n) {
  if (!input.seek(static_cast<std::int64_t>(offset))) return false;
  // A short read counts as a failure, so callers never see a partly filled buffer as success.
  return input.read(out, n) == static_cast<long long>(n);
}

}  // namespace

shell::Status read_tiff_header(platform::File& input, TiffDirectory& dir) {
  // Clears entries and order left from an earlier file.
  dir = TiffDirectory{};
  std::uint8_t bytes[TIFF_HEADER_BYTES];
  if (!read_at(input, 0, bytes, sizeof bytes)) return shell::ERR_READ_FAILED;
  // Each valid mark is one letter twice, II or MM, so it can be put together before the byte order
  // is known.
  const auto mark = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
  if (mark != TIFF_LITTLE_ENDIAN && mark != TIFF_BIG_ENDIAN) return shell::ERR_BAD_DATA;
  dir.order = mark == TIFF_BIG_ENDIAN ? readers::common::ByteOrder::big : readers::common::ByteOrder::little;
  dir.header.byte_order = mark;
  dir.header.version = dir.u16(bytes + 2);
  if (dir.header.version == BIGTIFF_VERSION) return shell::ERR_BAD_DATA;  // 64-bit offsets
  dir.header.ifd_offset = dir.u32(bytes + 4);
  // An offset of 0 would point back at the header; 8 is the first byte behind it.
  if (dir.header.ifd_offset == 0) dir.header.ifd_offset = 8;
  return read_tiff_ifd(input, dir, dir.header.ifd_offset);
}

shell::Status read_tiff_ifd(platform::File& input, TiffDirectory& dir, std::uint32_t offset) {
  std::uint8_t count_bytes[2];
  if (!read_at(input, offset, count_bytes, sizeof count_bytes)) return shell::ERR_READ_FAILED;
  dir.header.entry_count = dir.u16(count_bytes);
  // At most 65535 entries of 12 bytes: a bounded read whatever the file says.
  std::vector<std::uint8_t> bytes(std::size_t{dir.header.entry_count} * TIFF_ENTRY_BYTES);
  // No seek is needed: reading the count left the input at the first entry.
  if (input.read(bytes.data(), bytes.size()) != static_cast<long long>(bytes.size()))
    return shell::ERR_READ_FAILED;
  dir.entries.resize(dir.header.entry_count);
  for (std::size_t i = 0; i < dir.entries.size(); ++i) {
    const std::uint8_t* p = bytes.data() + i * TIFF_ENTRY_BYTES;
    TiffIfdEntry& e = dir.entries[i];
    e.tag = dir.u16(p);
    e.type = dir.u16(p + 2);
    e.count = dir.u32(p + 4);
    std::copy(p + 8, p + 12, e.value_field.begin());
  }
  return shell::ERR_NONE;
}

std::uint32_t get_ifd_entry_value(const TiffDirectory& dir, const TiffIfdEntry& entry) {
  // A SHORT fills the first two bytes of the field. In a big-endian file the value 1 is stored as
  // 00 01 00 00, which read as a LONG would give 65536. The count is not consulted, so this suits
  // only entries whose value is in the field.
  switch (entry.type) {
    case TIFF_BYTE: return entry.value_field[0];
    case TIFF_SHORT: return dir.u16(entry.value_field.data());
    default: return dir.u32(entry.value_field.data());
  }
}

shell::Status read_ifd_array(platform::File& input, std::uint64_t file_size, const TiffDirectory& dir,
                             const TiffIfdEntry& entry, std::vector<std::uint32_t>& values) {
  values.clear();
  // Other types give an empty list and no error, so a caller has to check the number of values.
  if (entry.type != TIFF_SHORT && entry.type != TIFF_LONG) return shell::ERR_NONE;
  const std::size_t size = entry.type == TIFF_SHORT ? 2 : 4;
  // The product needs 64 bits: 0x40000000 LONGs take 2^32 bytes, which would wrap to 0 in 32.
  const std::uint64_t bytes = std::uint64_t{entry.count} * size;
  std::vector<std::uint8_t> raw;
  const std::uint8_t* p = entry.value_field.data();
  // Two SHORTs or one LONG fit in the four-byte field and are decoded in place.
  if (bytes > entry.value_field.size()) {
    // The values lie elsewhere: they must be in the file before anything is allocated.
    const std::uint64_t offset = dir.u32(entry.value_field.data());
    // Subtracting avoids a sum, and the first test keeps the difference from wrapping. In a file
    // of 1000 bytes, offset 900 leaves 100, so 200 bytes are refused.
    if (offset > file_size || bytes > file_size - offset) return shell::ERR_READ_FAILED;
    try {
      raw.resize(static_cast<std::size_t>(bytes));
      values.reserve(entry.count);
    } catch (const std::bad_alloc&) {
      return shell::ERR_NO_MEMORY;
    }
    if (!read_at(input, offset, raw.data(), raw.size())) return shell::ERR_READ_FAILED;
    p = raw.data();
  }
  for (std::uint32_t i = 0; i < entry.count; ++i)
    values.push_back(size == 2 ? dir.u16(p + 2 * i) : dir.u32(p + 4 * i));
  return shell::ERR_NONE;
}

shell::Status read_ifd_rational(platform::File& input, const TiffDirectory& dir, const TiffIfdEntry& entry,
                                double& value) {
  std::uint8_t bytes[8];
  // A rational takes eight bytes, too many for the field, so the field always holds an offset.
  if (!read_at(input, dir.u32(entry.value_field.data()), bytes, sizeof bytes)) return shell::ERR_READ_FAILED;
  const std::uint32_t numerator = dir.u32(bytes);
  const std::uint32_t denominator = dir.u32(bytes + 4);
  // 3000000 / 10000 gives 300.0; a zero denominator gives 0.0 instead of a division by zero.
  value = denominator == 0 ? 0.0 : static_cast<double>(numerator) / static_cast<double>(denominator);
  return shell::ERR_NONE;
}

shell::Status read_ifd_text(platform::File& input, const TiffDirectory& dir, const TiffIfdEntry& entry,
                            std::string& text) {
  const std::size_t n = std::min<std::size_t>(entry.count, TIFF_TEXT_BYTES);
  std::array<std::uint8_t, TIFF_TEXT_BYTES> bytes{};
  // The full count, not the limited `n`, decides where the text lies.
  if (entry.count <= entry.value_field.size()) {
    std::copy(entry.value_field.begin(), entry.value_field.begin() + static_cast<std::ptrdiff_t>(n),
              bytes.begin());
  } else if (!read_at(input, dir.u32(entry.value_field.data()), bytes.data(), n)) {
    return shell::ERR_READ_FAILED;
  }
  // The last byte read stands for the text's own NUL.
  const std::size_t kept = n == 0 ? 0 : n - 1;
  // An earlier NUL also ends the text. Count 3 with the bytes A, B, NUL keeps two and gives "AB";
  // count 0 gives an empty text.
  const auto end = std::find(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept), 0);
  text.assign(bytes.begin(), end);
  return shell::ERR_NONE;
}

}  // namespace readers::tiff
