/*
 * Checks QMV bytes against the format and reports the first fault as text, with an empty string
 * for none. check_qmv reads the header, walks the records with check_record and then judges the
 * bytes behind them as the tail argument asks. read_qmv builds a pixel raster on top of that, and
 * row_pairs goes the other way, from a row of pixels to the pairs of its record.
 */
#include "qmv_check.h"

#include <fstream>
#include <iterator>

namespace testing_support {
namespace {

std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr std::size_t TRAILER_BYTES = 344;
constexpr std::uint8_t SIGNATURE[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0x1A, 0x1A, 0x55, 0x64, 0x73, 0x82, 0x43, 0x4A};

}  // namespace

std::string check_qmv2_trailer(std::span<const std::uint8_t> bytes, std::size_t raster_bytes) {
  if (bytes.size() < raster_bytes + TRAILER_BYTES) return "bytes behind the raster but no room for a trailer";
  // The trailer is found from the end of the file, since blocks may lie between the raster and it.
  const std::uint8_t* t = bytes.data() + bytes.size() - TRAILER_BYTES;
  for (int i = 0; i < 16; ++i)
    if (t[i] != SIGNATURE[i]) return "bytes behind the raster without a trailer signature";
  if (le16(t + 16) != 0x4949) return "trailer byte-order mark is not II";
  const unsigned entries = le16(t + 22);
  // 24 bytes of header and 20 entries of 16 bytes fill the 344 bytes exactly, so this limit also
  // keeps the loop below inside the trailer.
  if (entries > 20) return "trailer lists more than 20 entries";
  for (unsigned k = 0; k < entries; ++k) {
    const std::uint8_t* e = t + 24 + 16 * k;
    // Held in 64 bits so that the sum of two 32-bit values cannot wrap.
    const std::uint64_t offset = le32(e + 8), length = le32(e + 12);
    if (offset + length > bytes.size() - TRAILER_BYTES)
      return "trailer entry " + std::to_string(k) + " reaches past the blocks";
    if (le16(e) == 1 && offset != 0) return "raster entry does not start at 0";
  }
  return {};
}

std::string check_record(std::span<const std::uint8_t> bytes, std::size_t& at, unsigned width, QmvPairs* pairs) {
  if (pairs) pairs->clear();
  // The first test must come first: with at past the end, the unsigned subtraction would wrap to a
  // huge size.
  if (at > bytes.size() || bytes.size() - at < 2) return "record missing";
  const unsigned count = be16(bytes.data() + at);
  at += 2;
  if ((bytes.size() - at) / 4 < count) return "record of " + std::to_string(count) + " pairs cut short";
  // Starting at -1 lets a first pair begin at 0. Later pairs need a gap: after {2, 5}, a pair
  // starting at 5 is refused.
  long previous_second = -1;
  for (unsigned k = 0; k < count; ++k, at += 4) {
    const unsigned first = be16(bytes.data() + at), second = be16(bytes.data() + at + 2);
    if (first >= second) return "empty or reversed pair " + std::to_string(k);
    if (second > width) return "pair " + std::to_string(k) + " beyond the width";
    if (static_cast<long>(first) <= previous_second)
      return "pair " + std::to_string(k) + " touches or precedes the one before";
    previous_second = second;
    if (pairs) pairs->emplace_back(first, second);
  }
  return {};
}

std::string check_qmv(std::span<const std::uint8_t> bytes, QmvTail tail, QmvShape* shape,
                      const QmvRecordVisitor& visit) {
  QmvShape s;
  if (bytes.size() < 4) return "QMV file shorter than its header (" + std::to_string(bytes.size()) + " bytes)";
  s.lines = be16(bytes.data());
  s.width = be16(bytes.data() + 2);
  std::size_t at = 4;
  QmvPairs pairs;
  for (unsigned line = 0; line < s.lines; ++line) {
    const std::string where = "line " + std::to_string(line) + ": ";
    if (bytes.size() - at < 2) return where + "record missing (header says " + std::to_string(s.lines) + " lines)";
    const std::string fault = check_record(bytes, at, s.width, &pairs);
    if (!fault.empty()) return where + fault;
    s.runs += pairs.size();
    // The visitor runs as each line passes, so it may have seen lines of a file that is refused
    // further on.
    if (visit) visit(line, pairs);
  }
  s.raster_bytes = at;
  // The shape is handed over before the tail is judged, so it is set even when only the tail is at
  // fault.
  if (shape) *shape = s;
  if (at == bytes.size() || tail == QmvTail::any) return {};
  if (tail == QmvTail::none)
    return std::to_string(bytes.size() - at) + " bytes behind the " + std::to_string(s.lines) + " records";
  return check_qmv2_trailer(bytes, at);
}

std::string check_qmv_file(const std::string& path, QmvTail tail, QmvShape* shape) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "QMV file " + path + " cannot be read";
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return check_qmv(bytes, tail, shape);
}

QmvRead read_qmv(std::span<const std::uint8_t> bytes, QmvTail tail, std::size_t max_pixels) {
  QmvRead q;
  QmvShape shape;
  q.problem = check_qmv(bytes, tail, &shape);
  // The header values are given even for a file with a problem, as long as the four bytes exist.
  if (bytes.size() >= 4) {
    q.header_lines = be16(bytes.data());
    q.header_width = be16(bytes.data() + 2);
  }
  if (!q.problem.empty()) return q;
  if (std::size_t{shape.lines} * shape.width > max_pixels) {
    q.problem = "raster of " + std::to_string(shape.width) + " x " + std::to_string(shape.lines) +
                " pixels too big to hold here";
    return q;
  }
  Raster raster(shape.width, shape.lines);
  // The first pass has already accepted these bytes, so the result is not looked at again. Pairs
  // count from the right edge: at width 10, {0, 3} sets columns 7 to 9.
  check_qmv(bytes, tail, nullptr, [&](unsigned line, const QmvPairs& pairs) {
    for (auto [first, second] : pairs)
      for (unsigned x = shape.width - second; x < shape.width - first; ++x) raster.at(static_cast<int>(x), static_cast<int>(line)) = 1;
  });
  q.records = shape.lines;
  q.raster = std::move(raster);
  q.ok = true;
  return q;
}

QmvPairs row_pairs(const Row& row) {
  QmvPairs pairs;
  const unsigned w = static_cast<unsigned>(row.size());
  // Walks from the right edge so that the pairs come out in rising order. x is one past the pixel
  // looked at, which lets it reach 0 without wrapping. With columns 7 to 9 of 10 set, end is 10
  // and x stops at 7, giving {0, 3}.
  for (unsigned x = w; x > 0;) {
    if (!row[x - 1]) {
      --x;
      continue;
    }
    unsigned end = x;
    while (x > 0 && row[x - 1]) --x;
    pairs.emplace_back(w - end, w - x);
  }
  return pairs;
}

}  // namespace testing_support
