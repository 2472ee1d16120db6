/*
 * Builds repeatable test images, and turns a converted file back into pixels so that the two can
 * be compared. A test makes a raster, has it encoded and converted, passes the output bytes to the
 * reader here and asks for the first difference, where an empty string means equality. The
 * read-back checks the structure of each record as it goes and stops at the first problem, so its
 * raster is filled in only when the whole file has passed. Columns in the file count from the
 * right edge, while rasters count from the left, and the read-back does the mirroring.
 */
#include "raster.h"

#include <random>
#include <sstream>

namespace readers2_test {

std::vector<std::pair<int, int>> Raster::runs(int y) const {
  std::vector<std::pair<int, int>> out;
  int x = 0;
  while (x < width) {
    while (x < width && at(x, y) == 0) ++x;
    // Without this exit, background at the end of a row would add an empty run (width, width).
    if (x == width) break;
    int x0 = x;
    while (x < width && at(x, y) != 0) ++x;
    out.emplace_back(x0, x);
  }
  return out;
}

bool Raster::row_empty(int y) const {
  for (int x = 0; x < width; ++x)
    if (at(x, y)) return false;
  return true;
}

Raster make_raster(const std::string& pattern, int width, int lines, unsigned seed) {
  Raster r(width, lines);
  // The standard fixes the output of mt19937, and no distribution is used on top of it, so a seed
  // gives the same raster on every platform.
  std::mt19937 rng(seed);
  for (int y = 0; y < lines; ++y) {
    if (pattern == "sparse" && y % 3 == 1) continue;
    // This draws once per row for every pattern, even those that ignore the colour. Moving it
    // would change the pixels of "random" as well as "sparse".
    bool colour = (rng() & 1) != 0;
    for (int x = 0; x < width; ++x) {
      // A name that matches no branch leaves the pixel at 0, which is how "empty" works and also
      // what a misspelt name gives.
      std::uint8_t v = 0;
      if (pattern == "full") v = 1;
      else if (pattern == "alternate") v = static_cast<std::uint8_t>((x + y) % 2);
      else if (pattern == "checker") v = static_cast<std::uint8_t>(((x / 8) + (y / 8)) % 2);
      else if (pattern == "edges") v = x < 3 + y % 5 || x >= width - 1 - y % 7;
      else if (pattern == "stripes") v = static_cast<std::uint8_t>(((x + 3 * y) / 41) % 2);
      else if (pattern == "random") v = static_cast<std::uint8_t>(rng() & 1);
      else if (pattern == "sparse") {
        // A colour change has a chance of 1 in 97 per pixel, so runs average about 97 pixels.
        if (rng() % 97 == 0) colour = !colour;
        v = colour;
      }
      r.at(x, y) = v;
    }
  }
  return r;
}

namespace {
// The caller must make sure that `at` + 1 is inside the buffer; there is no check here.
std::uint16_t be(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]); }
}  // namespace

QmvRead read_qmv(const Bytes& file) {
  QmvRead q;
  auto fail = [&](const std::string& why) {
    q.ok = false;
    q.problem = why;
    return q;
  };
  if (file.size() < 4) return fail("no header");
  q.header_lines = be(file, 0);
  q.header_width = be(file, 2);
  const int width = q.header_width;
  std::vector<std::uint8_t> pixels;
  std::size_t at = 4;
  while (at < file.size()) {
    if (at + 2 > file.size()) return fail("odd byte at the end");
    std::uint32_t runs = be(file, at);
    at += 2;
    // The length is checked before any pair is read, which keeps every `be` call in the loop below
    // inside the file.
    if (at + 4ull * runs > file.size()) return fail("record " + std::to_string(q.records) + " runs past the end");
    std::size_t row = pixels.size();
    pixels.resize(row + static_cast<std::size_t>(width), 0);
    // Starting at -1 lets the first run begin at column 0, the right edge.
    long previous_second = -1;
    for (std::uint32_t k = 0; k < runs; ++k, at += 4) {
      int first = be(file, at);
      int second = be(file, at + 2);
      std::ostringstream where;
      where << "record " << q.records << " pair " << k << " (" << first << ", " << second << ")";
      if (first >= second) return fail(where.str() + ": empty run");
      if (second > width) return fail(where.str() + ": beyond the width");
      // Equality fails too: runs that touch, such as (2, 6) and (6, 9), should have been written
      // as one.
      if (first <= previous_second) return fail(where.str() + ": touches or overlaps the one before");
      previous_second = second;
      // In a width of 16 the pair (2, 6) sets columns 10 to 13 from the left.
      for (int x = width - second; x < width - first; ++x) pixels[row + static_cast<std::size_t>(x)] = 1;
    }
    ++q.records;
  }
  if (q.records != q.header_lines)
    return fail("header says " + std::to_string(q.header_lines) + " lines, " + std::to_string(q.records) +
                " records follow");
  q.raster.width = width;
  q.raster.lines = q.records;
  q.raster.pixels = std::move(pixels);
  q.ok = true;
  return q;
}

std::string first_difference(const Raster& expected, const Raster& actual) {
  std::ostringstream s;
  // Sizes are compared first because the loops below index both rasters with the expected
  // dimensions.
  if (expected.width != actual.width || expected.lines != actual.lines) {
    s << "size " << actual.width << " x " << actual.lines << ", expected " << expected.width << " x "
      << expected.lines;
    return s.str();
  }
  for (int y = 0; y < expected.lines; ++y)
    for (int x = 0; x < expected.width; ++x)
      if (expected.at(x, y) != actual.at(x, y)) {
        s << "pixel (" << x << ", " << y << ") is " << int(actual.at(x, y)) << ", expected "
          << int(expected.at(x, y));
        return s.str();
      }
  return "";
}

}  // namespace readers2_test
