/*
 * Paints a synthetic drawing sheet in black on a white bitmap: frame, title block, grid and random
 * lines, then, unless the style is plain, circles, text-like marks and speckle, and hatching for
 * the hatched style. make_drawing takes its random choices from one Random and paints mostly
 * through a Pen, which clips to the sheet. Nothing painted is erased again, so layers only add
 * black. Because the generator is shared, adding or dropping one draw changes what is painted
 * after it for the same seed.
 */
#include "tools/tiffwrite/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tiffwrite {
namespace {

// The state moves on by a constant and a copy of it is mixed, so a seed of 0 works like any other.
// The unsigned arithmetic is meant to wrap at 64 bits.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. For n of 0 it returns 0 without dividing and without advancing the state.
  std::uint32_t below(std::uint32_t n) { return n == 0 ? 0 : static_cast<std::uint32_t>(next() % n); }

 private:
  std::uint64_t state_;
};

// Shapes are all built from box, so their coordinates may lie off the sheet. The bitmap is held by
// reference and must outlive the pen.
class Pen {
 public:
  explicit Pen(Bitmap& b) : b_(b) {}

  // Clipping has to come before the casts, since a negative coordinate would turn into a huge
  // unsigned one. A box from x -5 to 3 paints columns 0 to 2.
  void box(long x0, long y0, long x1, long y1) {  // filled, x1 and y1 exclusive
    x0 = std::max(x0, 0L);
    y0 = std::max(y0, 0L);
    x1 = std::min(x1, static_cast<long>(b_.width));
    y1 = std::min(y1, static_cast<long>(b_.height));
    if (x0 >= x1 || y0 >= y1) return;  // wholly off the sheet
    for (long y = y0; y < y1; ++y)
      b_.fill(static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(x1), static_cast<std::uint32_t>(y));
  }

  // Both end points are painted, and the weight extends right and down from the path. A level line
  // from (10,5) to (20,5) of weight 3 is box(10, 5, 21, 8).
  void line(long x0, long y0, long x1, long y1, int weight) {
    if (y0 == y1) return box(std::min(x0, x1), y0, std::max(x0, x1) + 1, y0 + weight);
    if (x0 == x1) return box(x0, std::min(y0, y1), x0 + weight, std::max(y0, y1) + 1);
    // Bresenham's method with dy kept negative. From (0,0) to (4,2), dx is 4, dy is -2 and err
    // starts at 2; the points are (0,0), (1,1), (2,1), (3,2) and (4,2).
    const long dx = std::labs(x1 - x0), dy = -std::labs(y1 - y0);
    const long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    long err = dx + dy;
    for (;;) {
      box(x0, y0, x0 + weight, y0 + weight);
      if (x0 == x1 && y0 == y1) break;
      // Taken once per step so that both tests see the error as it was before either changes it.
      const long e2 = 2 * err;
      if (e2 >= dy) { err += dy; x0 += sx; }
      if (e2 <= dx) { err += dx; y0 += sy; }
    }
  }

  void circle(long cx, long cy, long r, int weight) {
    // Seven steps per pixel of radius exceed the circumference of about 6.28 r, so neighbouring
    // points lie less than a pixel apart and leave no gaps. The 8 keeps the count above zero for a
    // radius of 0.
    const int steps = static_cast<int>(r) * 7 + 8;
    const double radius = static_cast<double>(r);
    for (int i = 0; i < steps; ++i) {
      const double a = 2 * M_PI * i / steps;
      const long x = cx + std::lround(radius * std::cos(a)), y = cy + std::lround(radius * std::sin(a));
      box(x, y, x + weight, y + weight);
    }
  }

 private:
  Bitmap& b_;
};

}  // namespace

Bitmap make_drawing(std::uint32_t width, std::uint32_t height, std::uint64_t seed, DrawingKind style) {
  Bitmap b(width, height);
  Pen pen(b);
  Random rnd(seed);
  const long w = width, h = height;
  // One percent of the shorter side, but at least 10 pixels.
  const long margin = std::max(10L, std::min(w, h) / 100);

  // Border and title block.
  for (long t = 0; t < 2; ++t) {
    const long m = margin + t * 20, weight = t == 0 ? 10 : 4;
    pen.box(m, m, w - m, m + weight);
    pen.box(m, h - m - weight, w - m, h - m);
    pen.box(m, m, m + weight, h - m);
    pen.box(w - m - weight, m, w - m, h - m);
  }
  const long tb_x = w * 2 / 3, tb_y = h * 5 / 6;
  pen.line(tb_x, tb_y, w - margin, tb_y, 6);
  pen.line(tb_x, tb_y, tb_x, h - margin, 6);
  // With h = 3000 the block starts at 2500 and the rules fall at 2600, 2700, 2800 and 2900. The
  // step is 0 only when h - tb_y is below 5, and then the margin of at least 10 keeps the loop
  // from starting.
  for (long y = tb_y + (h - tb_y) / 5; y < h - margin; y += (h - tb_y) / 5)
    pen.line(tb_x, y, w - margin, y, 3);

  // Grid lines and random lines of three weights.
  for (long x = margin + 300; x < w - margin - 300; x += 600)
    pen.line(x, margin + 40 + rnd.below(200), x, h - margin - 40 - rnd.below(2000), 3);
  // On a narrow sheet the random shortening can put the right end left of the start; Pen::line
  // accepts the ends in either order.
  for (long y = margin + 300; y < h - margin - 300; y += 600)
    pen.line(margin + 40 + rnd.below(300), y, w - margin - 40 - rnd.below(3000), y, 3);
  const bool plain = style == DrawingKind::plain;
  // The count follows the area: 4000 x 4000 pixels get 10 lines when plain, 40 otherwise. For the
  // same size and seed, the plain lines are the first of the richer sheet's.
  const int lines = static_cast<int>(w * h / (plain ? 1600000 : 400000));
  for (int i = 0; i < lines; ++i) {
    const long x0 = rnd.below(width), y0 = rnd.below(height);
    const long len = 100 + rnd.below(1500);
    const int kind = static_cast<int>(rnd.below(3));
    const int weight = 2 + static_cast<int>(rnd.below(4));
    if (kind == 0) pen.line(x0, y0, std::min(w - 1, x0 + len), y0, weight);
    else if (kind == 1) pen.line(x0, y0, x0, std::min(h - 1, y0 + len), weight);
    else pen.line(x0, y0, std::min(w - 1, x0 + len), std::min(h - 1, y0 + len / 2), weight);
  }
  if (plain) return b;
  const int circles = static_cast<int>(w * h / 3000000);
  for (int i = 0; i < circles; ++i)
    pen.circle(rnd.below(width), rnd.below(height), 20 + rnd.below(400), 3);

  // Text: rows of 24 x 36 pixel marks, each a pattern of strokes on a 3 x 5 cell grid.
  const long char_w = 24, char_h = 36, stroke = 4;
  const int blocks = static_cast<int>(w * h / 2000000);
  for (int i = 0; i < blocks; ++i) {
    const long bx = rnd.below(width), by = rnd.below(height);
    const int rows = 1 + static_cast<int>(rnd.below(6)), cols = 5 + static_cast<int>(rnd.below(40));
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        if (rnd.below(7) == 0) continue;  // a blank between words
        // Bits 0 to 14 decide which cells get a stroke, bits 20 to 34 whether that stroke is level
        // or upright.
        const std::uint64_t glyph = rnd.next();
        const long gx = bx + c * (char_w + 8), gy = by + r * (char_h + 16);
        for (int cell = 0; cell < 15; ++cell) {
          if (((glyph >> cell) & 1) == 0) continue;
          // Cell 7 is column 1, row 2, so it starts 10 pixels right of and 16 below the mark's
          // corner. The added stroke width below makes a stroke reach the start of the next cell.
          const long cx = gx + (cell % 3) * (char_w - stroke) / 2, cy = gy + (cell / 3) * (char_h - stroke) / 4;
          if ((glyph >> (cell + 20)) & 1) pen.box(cx, cy, cx + (char_w - stroke) / 2 + stroke, cy + stroke);
          else pen.box(cx, cy, cx + stroke, cy + (char_h - stroke) / 4 + stroke);
        }
      }
    }
  }

  // Speckle: single pixels and small dots.
  const long specks = w * h / 2000;
  const auto speckle = [&](long count) {
    for (long i = 0; i < count; ++i) {
      const long x = rnd.below(width), y = rnd.below(height);
      const int size = rnd.below(4) == 0 ? 2 : 1;
      pen.box(x, y, x + size, y + size);
    }
  };
  speckle(specks);
  if (style != DrawingKind::hatched) return b;

  // Hatching: square patches, most of them hatched with thin lines at 45 or 135 degrees (some
  // both ways), each patch with its own spacing; then more speckle over all of it.
  const long patch = 400;
  for (long py = margin + 40; py < h - margin - 40; py += patch) {
    for (long px = margin + 40; px < w - margin - 40; px += patch) {
      // 0 leaves the patch blank, 1 hatches it both ways, and 2 to 7 hatch it one way, chosen by
      // whether the number is even.
      const std::uint32_t pick = rnd.below(8);
      if (pick == 0) continue;  // left blank
      const long spacing = 36 + rnd.below(88), weight = 2 + rnd.below(2);
      // The 8 pixels taken off leave a gap between neighbouring patches.
      const long x1 = std::min(px + patch - 8, w - margin - 40), y1 = std::min(py + patch - 8, h - margin - 40);
      for (int way = 0; way < (pick == 1 ? 2 : 1); ++way) {
        const bool rising = (pick + static_cast<std::uint32_t>(way)) % 2 == 0;
        for (long y = py; y < y1; ++y) {
          // The start moves one pixel right per row, or one left in the other direction.
          // Subtracting from a multiple of the spacing keeps the value positive, so the remainder
          // is too: with spacing 36, rows 1 and 2 start at 35 and 34.
          const long shift = rising ? y - py : spacing * patch - (y - py);
          for (long x = px + shift % spacing; x < x1; x += spacing)
            b.fill(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(std::min(x + weight, x1)),
                   static_cast<std::uint32_t>(y));
        }
      }
    }
  }
  speckle(3 * specks);
  return b;
}

}  // namespace tiffwrite
