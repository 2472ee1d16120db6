// TIFF files put together byte by byte, for the directory cases libtiff will not write:
// missing or repeated tags, values inside the value field, odd types and counts, offsets past
// the end, other byte-order marks and versions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "test_support.h"

namespace tiff_test {

using testing_support::Bytes;

class TiffBuilder {
 public:
  explicit TiffBuilder(bool big_endian = false) : big_(big_endian) {}

  TiffBuilder& mark(std::uint16_t m) { mark_ = m; has_mark_ = true; return *this; }
  TiffBuilder& version(std::uint16_t v) { version_ = v; return *this; }
  // Writes 0 as the first IFD offset (the directory still goes right behind the header).
  TiffBuilder& zero_ifd_offset() { zero_offset_ = true; return *this; }

  // Bytes placed after the header; returns their offset.
  std::uint32_t data(const Bytes& bytes) {
    const auto at = static_cast<std::uint32_t>(8 + blobs_.size());
    blobs_.insert(blobs_.end(), bytes.begin(), bytes.end());
    if (blobs_.size() % 2) blobs_.push_back(0);
    return at;
  }

  // An entry with its value field as given.
  TiffBuilder& raw(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t field) {
    Entry e{tag, type, count, {}};
    put32(e.field, 0, field);
    entries_.push_back(e);
    return *this;
  }
  TiffBuilder& shorts(std::uint16_t tag, const std::vector<std::uint16_t>& values) {
    Bytes b(2 * values.size());
    for (std::size_t i = 0; i < values.size(); ++i) put16(b, 2 * i, values[i]);
    return values.size() <= 2 ? inline_entry(tag, 3, values.size(), b) : entry_at(tag, 3, values.size(), b);
  }
  TiffBuilder& short1(std::uint16_t tag, std::uint16_t value) { return shorts(tag, {value}); }
  TiffBuilder& longs(std::uint16_t tag, const std::vector<std::uint32_t>& values) {
    Bytes b(4 * values.size());
    for (std::size_t i = 0; i < values.size(); ++i) put32(b, 4 * i, values[i]);
    return values.size() <= 1 ? inline_entry(tag, 4, values.size(), b) : entry_at(tag, 4, values.size(), b);
  }
  TiffBuilder& long1(std::uint16_t tag, std::uint32_t value) { return longs(tag, {value}); }
  TiffBuilder& rational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator) {
    Bytes b(8);
    put32(b, 0, numerator);
    put32(b, 4, denominator);
    return entry_at(tag, 5, 1, b);
  }
  // An ASCII entry; `count` defaults to the text and its NUL.
  TiffBuilder& text(std::uint16_t tag, const std::string& s, long count = -1) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    const auto n = static_cast<std::uint32_t>(count < 0 ? b.size() : static_cast<std::size_t>(count));
    return n <= 4 ? inline_entry(tag, 2, n, b) : entry_at(tag, 2, n, b);
  }

  Bytes build() const {
    Bytes out(8, 0);
    const std::uint16_t m = has_mark_ ? mark_ : (big_ ? 0x4D4D : 0x4949);
    out[0] = static_cast<std::uint8_t>(m >> 8);
    out[1] = static_cast<std::uint8_t>(m);
    put16(out, 2, version_);
    out.insert(out.end(), blobs_.begin(), blobs_.end());
    const auto ifd = static_cast<std::uint32_t>(out.size());
    put32(out, 4, zero_offset_ ? 0 : ifd);
    Bytes dir(2 + 12 * entries_.size() + 4, 0);
    put16(dir, 0, static_cast<std::uint16_t>(entries_.size()));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      put16(dir, 2 + 12 * i, e.tag);
      put16(dir, 4 + 12 * i, e.type);
      put32(dir, 6 + 12 * i, e.count);
      for (int k = 0; k < 4; ++k) dir[10 + 12 * i + static_cast<std::size_t>(k)] = e.field[static_cast<std::size_t>(k)];
    }
    out.insert(out.end(), dir.begin(), dir.end());
    return out;
  }

 private:
  struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count;
    Bytes field;
  };
  TiffBuilder& inline_entry(std::uint16_t tag, std::uint16_t type, std::size_t count, Bytes b) {
    b.resize(4, 0);
    entries_.push_back({tag, type, static_cast<std::uint32_t>(count), b});
    return *this;
  }
  TiffBuilder& entry_at(std::uint16_t tag, std::uint16_t type, std::size_t count, const Bytes& b) {
    return raw(tag, type, static_cast<std::uint32_t>(count), data(b));
  }
  void put16(Bytes& b, std::size_t at, std::uint16_t v) const {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at + (big_ ? 0 : 1)] = static_cast<std::uint8_t>(v >> 8);
    b[at + (big_ ? 1 : 0)] = static_cast<std::uint8_t>(v);
  }
  void put32(Bytes& b, std::size_t at, std::uint32_t v) const {
    if (b.size() < at + 4) b.resize(at + 4);
    for (int k = 0; k < 4; ++k)
      b[at + static_cast<std::size_t>(big_ ? 3 - k : k)] = static_cast<std::uint8_t>(v >> (8 * k));
  }

  bool big_;
  std::uint16_t mark_ = 0;
  bool has_mark_ = false;
  std::uint16_t version_ = 42;
  bool zero_offset_ = false;
  Bytes blobs_;
  std::vector<Entry> entries_;
};

// A minimal valid image: width x length pixels of uncompressed data in one strip.
inline TiffBuilder basic_image(std::uint32_t width, std::uint32_t length, bool big_endian = false,
                               std::uint8_t fill = 0x00) {
  TiffBuilder t(big_endian);
  const std::uint32_t strip = t.data(Bytes(((width + 7) / 8) * length, fill));
  t.long1(256, width).long1(257, length).long1(273, strip).long1(279, ((width + 7) / 8) * length);
  return t;
}

// A file whose strip data are its last bytes, so that they end where the file ends:
// `image(offset)` gives the builder of the image with its data at `offset`.
template <typename Image>
Bytes with_data_at_end(const Image& image, const Bytes& data) {
  const auto offset = static_cast<std::uint32_t>(image(0u).build().size());
  Bytes file = image(offset).build();
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// Rewrites the StripByteCounts values of a file (libtiff writes them true, and the tests need
// them short) where they stand. False when the first directory has no StripByteCounts of
// `counts.size()` SHORT or LONG values.
inline bool set_strip_byte_counts(Bytes& file, const std::vector<std::uint32_t>& counts) {
  if (file.size() < 8) return false;
  const bool big = file[0] == 'M';
  const auto get = [&](std::size_t at, int width) {
    std::uint32_t v = 0;
    for (int k = 0; k < width; ++k)
      v |= std::uint32_t{file.at(at + static_cast<std::size_t>(big ? width - 1 - k : k))} << (8 * k);
    return v;
  };
  const auto put = [&](std::size_t at, int width, std::uint32_t v) {
    for (int k = 0; k < width; ++k)
      file.at(at + static_cast<std::size_t>(big ? width - 1 - k : k)) = static_cast<std::uint8_t>(v >> (8 * k));
  };
  const std::uint32_t ifd = get(4, 4);
  for (std::uint32_t i = 0, n = get(ifd, 2); i < n; ++i) {
    const std::size_t entry = ifd + 2 + 12 * std::size_t{i};
    if (get(entry, 2) != 279) continue;
    const std::uint32_t type = get(entry + 2, 2);
    const int width = type == 3 ? 2 : type == 4 ? 4 : 0;
    if (width == 0 || get(entry + 4, 4) != counts.size()) return false;
    const std::size_t values = counts.size() * static_cast<std::size_t>(width) <= 4 ? entry + 8 : get(entry + 8, 4);
    for (std::size_t k = 0; k < counts.size(); ++k) put(values + k * static_cast<std::size_t>(width), width, counts[k]);
    return true;
  }
  return false;
}

}  // namespace tiff_test
