/*
 * Turns the checker's record pairs into black runs in left-to-right column order, the same form
 * that black_runs gives for a bitmap, so that a row can be compared with a plain vector equality.
 * Parsing comes first, and the comparison relies on its having filled one row per line.
 */
#include "tools/tiffwrite/qmv_runs.h"

#include "qmv_check.h"

namespace tiffwrite {

bool parse_qmv(const std::vector<std::uint8_t>& bytes, QmvRaster& raster, std::string* error) {
  raster = QmvRaster{};
  testing_support::QmvShape shape;
  std::vector<testing_support::QmvPairs> records;
  // Records are gathered first and converted later, once the check has passed and the width in
  // `shape` can be relied on.
  const std::string fault = testing_support::check_qmv(
      bytes, testing_support::QmvTail::any, &shape,
      [&](unsigned, const testing_support::QmvPairs& pairs) { records.push_back(pairs); });
  if (!fault.empty()) {
    if (error) *error = fault;
    return false;
  }
  raster.lines = shape.lines;
  raster.width = shape.width;
  raster.bytes_used = shape.raster_bytes;
  for (const testing_support::QmvPairs& pairs : records) {
    Runs runs;
    // Pairs count from the right edge, so each is mirrored and its ends swapped: at width 100,
    // (10,20) becomes 80-90.
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)  // rightmost run first in the file
      runs.emplace_back(shape.width - it->second, shape.width - it->first);
    raster.rows.push_back(std::move(runs));
  }
  return true;
}

std::string compare_with_bitmap(const QmvRaster& raster, const Bitmap& bitmap) {
  // Sizes must agree before the loop, which indexes raster.rows by the bitmap's height.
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
