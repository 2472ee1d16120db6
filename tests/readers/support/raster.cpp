/*
 * Turns output files back into pixels for comparison and supplies the images to convert. The
 * parser walks the records one after another, notes each broken rule in a text and still returns
 * the rows it could read. Run positions in a file are measured from the right edge, so both the
 * parser and row_pairs mirror columns. The comparison returns an empty string when it finds
 * nothing to report.
 */
#include "raster.h"

#include <random>
#include <sstream>

namespace reader_test {
namespace {

// Does no bounds check; callers make sure that at + 1 lies inside the data.
unsigned be16(const Bytes& b, std::size_t at) { return static_cast<unsigned>(b[at] << 8 | b[at + 1]); }

}  // namespace

QmvFile parse_qmv(const Bytes& bytes) {
  QmvFile file;
  std::ostringstream problem;
  if (bytes.size() < 4) {
    file.problem = "no header";
    return file;
  }
  file.header_lines = static_cast<std::uint16_t>(be16(bytes, 0));
  const unsigned width = be16(bytes, 2);
  file.raster.width = static_cast<std::uint16_t>(width);
  std::size_t at = 4;
  while (at < bytes.size()) {
    const std::size_t line = file.raster.rows.size();
    if (at + 2 > bytes.size()) {
      problem << "record " << line << " cut in its count word";
      break;
    }
    const unsigned count = be16(bytes, at);
    at += 2;
    // Checked before any pair is read, so the loop below stays inside the data even when the count
    // is damaged.
    if (at + 4ull * count > bytes.size()) {
      problem << "record " << line << " of " << count << " runs cut short";
      break;
    }
    // Runs need a gap of at least one pixel between them, so a line of width 5 holds at most 3. An
    // excess is noted, and the pairs are still examined.
    if (count >= 16384 || 2 * count > width + 1) problem << "record " << line << " holds " << count << " runs; ";
    Row row(width, false);
    // Below any valid position, so the first run may begin at 0.
    long previous_second = -1;
    for (unsigned k = 0; k < count; ++k, at += 4) {
      const unsigned first = be16(bytes, at), second = be16(bytes, at + 2);
      // Requiring first to exceed the previous second rules out touching runs: (0, 2) followed by
      // (2, 4) is malformed, since it should be a single run.
      if (!(first < second && second <= width && static_cast<long>(first) > previous_second)) {
        problem << "record " << line << " pair " << k << " (" << first << ", " << second << ") is malformed; ";
        break;
      }
      previous_second = second;
      // Mirrors the pair into columns from the left: at width 16, (10, 12) sets columns 4 and 5.
      for (unsigned x = width - second; x < width - first; ++x) row[x] = true;
    }
    file.raster.rows.push_back(row);
  }
  // The line count is compared only if nothing else was wrong, because a file cut short would fail
  // it anyway.
  if (problem.str().empty() && file.raster.rows.size() != file.header_lines)
    problem << "header says " << file.header_lines << " lines, " << file.raster.rows.size() << " records follow";
  file.problem = problem.str();
  return file;
}

std::vector<std::pair<unsigned, unsigned>> row_pairs(const Row& row) {
  std::vector<std::pair<unsigned, unsigned>> pairs;
  const unsigned w = static_cast<unsigned>(row.size());
  for (unsigned x = w; x > 0;) {
    if (!row[x - 1]) {
      --x;
      continue;
    }
    // Holds the column just past the run's right end while x moves to its left end. At width 16,
    // columns 4 and 5 give end 6 and x 4, hence the pair (10, 12).
    unsigned end = x;
    while (x > 0 && row[x - 1]) --x;
    pairs.emplace_back(w - end, w - x);
  }
  return pairs;
}

std::vector<NamedRaster> round_trip_images(std::uint16_t max_width) {
  std::vector<NamedRaster> images;
  auto add = [&](std::string name, unsigned width, std::vector<Row> rows) {
    // An image that is too wide is left out altogether, not cropped.
    if (width <= max_width) images.push_back({std::move(name), {static_cast<std::uint16_t>(width), std::move(rows)}});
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
  // The rows put runs of 63 and 64 in both colours, on either side of the point where a make-up
  // code becomes necessary.
  add("runs_63_64", 400, rows_of(400, {{{63, 126}, {190, 254}}, {{0, 63}, {127, 191}, {255, 400}}, {{0, 64}, {127, 191}}}));
  add("runs_1728", 1800, rows_of(1800, {{{0, 1728}}, {{1728, 1800}}, {{36, 1764}}}));
  // 2623 is the longest run that one make-up code and a terminating code can express, so 2624 is
  // the first to need two make-up codes.
  add("runs_2624_and_more", 6000, rows_of(6000, {{{0, 2624}}, {{2624, 6000}}, {{10, 5300}}, {{2700, 5400}}}));
  add("runs_2624_and_more_narrow", 3456, rows_of(3456, {{{0, 2700}}, {{100, 3456}}, {{5, 6}, {700, 3400}}}));
  add("long_white_then_black", 3300, rows_of(3300, {{{2630, 3300}}, {{3299, 3300}}}));
  // The fixed seed gives the same rows on every run, so a failure can be repeated.
  std::mt19937 rng(20240601u);
  std::vector<Row> random_rows;
  for (int r = 0; r < 6; ++r) random_rows.push_back(make_row(333, [&](unsigned) { return (rng() & 3) == 0; }));
  add("random", 333, random_rows);
  return images;
}

std::string describe_difference(const Raster& expected, const Raster& actual) {
  std::ostringstream out;
  if (expected.width != actual.width) out << "width " << actual.width << " instead of " << expected.width << "; ";
  if (expected.rows.size() != actual.rows.size())
    out << actual.rows.size() << " rows instead of " << expected.rows.size() << "; ";
  // Compares the rows both rasters have and names the first differing column of a row, which keeps
  // the message short.
  for (std::size_t r = 0; r < std::min(expected.rows.size(), actual.rows.size()); ++r) {
    if (expected.rows[r] == actual.rows[r]) continue;
    for (std::size_t x = 0; x < std::min(expected.rows[r].size(), actual.rows[r].size()); ++x)
      if (expected.rows[r][x] != actual.rows[r][x]) {
        out << "row " << r << " differs first at column " << x << "; ";
        break;
      }
  }
  return out.str();
}

}  // namespace reader_test
