/*
 * Builds test images with one byte per pixel and finds where two of them part. Rows come in as bit
 * vectors through set_row and add_row and go back out through row and runs, while the generators
 * fill whole images from seeded random numbers and fixed formulas, so equal arguments give equal
 * pixels. Line and column arguments are used as given, since at() checks no bounds.
 */
#include "raster.h"

#include <random>
#include <sstream>

namespace testing_support {

Raster::Raster(int w, const std::vector<Row>& rows) : Raster(w, 0) {
  for (const Row& r : rows) add_row(r);
}

Row Raster::row(int y) const {
  Row out(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) out[static_cast<std::size_t>(x)] = at(x, y) != 0;
  return out;
}

// A row shorter than the raster is filled up with 0 and a longer one is cut at `width`, so the
// whole line is overwritten either way.
void Raster::set_row(int y, const Row& row) {
  for (int x = 0; x < width; ++x) at(x, y) = x < static_cast<int>(row.size()) && row[static_cast<std::size_t>(x)];
}

void Raster::add_row(const Row& row) {
  // The storage must grow before set_row writes into it. `lines++` then hands over the old count,
  // which is the index of the new line.
  pixels.resize(pixels.size() + static_cast<std::size_t>(width), 0);
  set_row(lines++, row);
}

// Background and foreground stretches are skipped in turn: the pixels 0 1 1 0 1 give (1, 3) and
// (4, 5).
std::vector<std::pair<int, int>> Raster::runs(int y) const {
  std::vector<std::pair<int, int>> out;
  int x = 0;
  while (x < width) {
    while (x < width && at(x, y) == 0) ++x;
    // Background that reaches the right edge ends the row without adding an empty run.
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
  std::mt19937 rng(seed);
  for (int y = 0; y < lines; ++y) {
    if (pattern == "sparse" && y % 3 == 1) continue;
    // Drawn on every line that gets here, whatever the pattern, so moving it would change the
    // pixels of "random" for a given seed.
    bool colour = (rng() & 1) != 0;
    for (int x = 0; x < width; ++x) {
      std::uint8_t v = 0;
      if (pattern == "full") v = 1;
      else if (pattern == "alternate") v = static_cast<std::uint8_t>((x + y) % 2);
      else if (pattern == "checker") v = static_cast<std::uint8_t>(((x / 8) + (y / 8)) % 2);
      else if (pattern == "edges") v = x < 3 + y % 5 || x >= width - 1 - y % 7;
      else if (pattern == "stripes") v = static_cast<std::uint8_t>(((x + 3 * y) / 41) % 2);
      else if (pattern == "random") v = static_cast<std::uint8_t>(rng() & 1);
      else if (pattern == "sparse") {
        if (rng() % 97 == 0) colour = !colour;
        v = colour;
      }
      r.at(x, y) = v;
    }
  }
  return r;
}

std::vector<NamedRaster> round_trip_images(int max_width) {
  std::vector<NamedRaster> images;
  // An image wider than `max_width` is left out as a whole, never cut down.
  auto add = [&](std::string name, int width, std::vector<Row> rows) {
    if (width <= max_width) images.push_back({std::move(name), Raster(width, rows)});
  };
  auto rows_of = [](unsigned width, std::initializer_list<std::vector<std::pair<unsigned, unsigned>>> row_runs) {
    std::vector<Row> rows;
    for (const auto& runs : row_runs) {
      Row row(width, false);
      for (auto [x0, x1] : runs)
        for (unsigned x = x0; x < x1 && x < width; ++x) row[x] = true;
      rows.push_back(row);
    }
    return rows;
  };

  add("blank", 100, rows_of(100, {{}, {}, {}}));
  add("full", 104, rows_of(104, {{{0, 104}}, {{0, 104}}}));
  add("edge_pixels", 77, rows_of(77, {{{0, 1}}, {{76, 77}}, {{0, 1}, {76, 77}}, {}}));
  add("alternating", 65, {make_row(65, [](unsigned x) { return x % 2 == 0; }),
                          make_row(65, [](unsigned x) { return x % 2 == 1; })});
  // The first row holds white 63, black 63, white 64, black 64 and white 146, so both sides of the
  // step from terminating to make-up codes occur in both colours.
  add("runs_63_64", 400, rows_of(400, {{{63, 126}, {190, 254}}, {{0, 63}, {127, 191}, {255, 400}}, {{0, 64}, {127, 191}}}));
  add("runs_1728", 1800, rows_of(1800, {{{0, 1728}}, {{1728, 1800}}, {{36, 1764}}}));
  add("runs_2624_and_more", 6000, rows_of(6000, {{{0, 2624}}, {{2624, 6000}}, {{10, 5300}}, {{2700, 5400}}}));
  add("runs_2624_and_more_narrow", 3456, rows_of(3456, {{{0, 2700}}, {{100, 3456}}, {{5, 6}, {700, 3400}}}));
  add("long_white_then_black", 3300, rows_of(3300, {{{2630, 3300}}, {{3299, 3300}}}));
  std::mt19937 rng(20240601u);
  std::vector<Row> random_rows;
  for (int r = 0; r < 6; ++r) random_rows.push_back(make_row(333, [&](unsigned) { return (rng() & 3) == 0; }));
  add("random", 333, random_rows);
  return images;
}

std::string first_difference(const Raster& expected, const Raster& actual) {
  std::ostringstream s;
  // Sizes are compared first because the loops below index both rasters with the bounds of
  // `expected`.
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

}  // namespace testing_support
