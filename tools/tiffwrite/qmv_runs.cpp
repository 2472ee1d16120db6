/*
 * Decodes a QMV raster from big-endian 16-bit words and compares it with a bitmap run by run.
 * parse_qmv turns each record into the left-to-right, half-open runs that black_runs gives, so
 * compare_with_bitmap can test whole rows for equality. The comparison indexes one row per line,
 * so it needs a raster from a successful parse.
 */
#include "tools/tiffwrite/qmv_runs.h"

namespace tiffwrite {
namespace {

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

bool parse_qmv(const std::vector<std::uint8_t>& bytes, QmvRaster& raster, std::string* error) {
  std::size_t at = 0;
  auto word = [&](std::uint32_t& w) {
    if (at + 2 > bytes.size()) return false;
    w = static_cast<std::uint32_t>(bytes[at] << 8 | bytes[at + 1]);
    at += 2;
    return true;
  };
  std::uint32_t lines = 0, width = 0;
  if (!word(lines) || !word(width)) return fail(error, "no QMV header");
  raster = QmvRaster{};
  raster.lines = static_cast<std::uint16_t>(lines);
  raster.width = static_cast<std::uint16_t>(width);
  for (std::uint32_t y = 0; y < lines; ++y) {
    std::uint32_t count = 0;
    if (!word(count)) return fail(error, "record " + std::to_string(y) + " missing");
    Runs runs(count);
    std::uint32_t previous_second = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t first = 0, second = 0;
      if (!word(first) || !word(second)) return fail(error, "record " + std::to_string(y) + " cut short");
      const std::string where = "record " + std::to_string(y) + " pair " + std::to_string(i);
      if (first >= second) return fail(error, where + ": empty run");
      if (second > width) return fail(error, where + ": beyond the width");
      // Equality is refused too: after (10, 25), a pair starting at 25 would continue the same
      // run, so the next may start at 26 at the earliest.
      if (i > 0 && first <= previous_second) return fail(error, where + ": touches or precedes the pair before");
      previous_second = second;
      // Positions count from the right edge, so both the ends and the order are turned round. With
      // width 100, the pair (10, 25) becomes columns 75 to 90, end exclusive.
      runs[count - 1 - i] = {width - second, width - first};  // rightmost run first in the file
    }
    raster.rows.push_back(std::move(runs));
  }
  // Set only on success; after a failed record, raster keeps the rows parsed before it and
  // bytes_used stays 0.
  raster.bytes_used = at;
  return true;
}

std::string compare_with_bitmap(const QmvRaster& raster, const Bitmap& bitmap) {
  if (raster.lines != bitmap.height || raster.width != bitmap.width) {
    return "size " + std::to_string(raster.width) + "x" + std::to_string(raster.lines) + ", expected " +
           std::to_string(bitmap.width) + "x" + std::to_string(bitmap.height);
  }
  for (std::uint32_t y = 0; y < bitmap.height; ++y) {
    const Runs expected = black_runs(bitmap, y);
    if (raster.rows[y] == expected) continue;
    std::string text = "line " + std::to_string(y) + ": got";
    for (const auto& r : raster.rows[y]) text += " " + std::to_string(r.first) + "-" + std::to_string(r.second);
    text += "; expected";
    for (const auto& r : expected) text += " " + std::to_string(r.first) + "-" + std::to_string(r.second);
    return text.size() > 600 ? text.substr(0, 600) + "..." : text;
  }
  return "";
}

}  // namespace tiffwrite
