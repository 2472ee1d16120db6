// Writes a synthetic E-size line drawing (44 x 34 inches at 400 dpi, 17600 x 13600 pixels) as
// an uncompressed 1-bit TIFF: a border and title block, a grid, circles, slanted lines, hatched
// areas and rows of lettering. Deterministic, so every run times the same image.
//   make_drawing OUTPUT.tif
#include <tiffio.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Paints a synthetic drawing into a one-bit page in memory, then writes that page row by row
// through libtiff. Every shape comes down to Page::span, which clips to the sheet, so main can
// place circles and slanted lines partly outside it. Painting only sets bits, so overlapping
// shapes merge whatever their order. The random positions and sizes share one generator, so the
// sequence of draws decides the picture.
constexpr int kWidth = 17600;
constexpr int kLines = 13600;
constexpr int kRowBytes = (kWidth + 7) / 8;

struct Page {
  // Rows run from top to bottom, 2200 bytes each. A zero bit is white under the photometric tag
  // set in main, so a new page is a blank sheet.
  std::vector<std::uint8_t> bits = std::vector<std::uint8_t>(std::size_t{kRowBytes} * kLines, 0);

  void span(int y, int x0, int x1) {  // columns x0 .. x1 - 1
    if (y < 0 || y >= kLines) return;
    if (x0 < 0) x0 = 0;
    if (x1 > kWidth) x1 = kWidth;
    std::uint8_t* row = bits.data() + std::size_t{kRowBytes} * y;
    // The leftmost pixel of a byte is its top bit: x = 10 sets mask 0x20 in byte 1. If clipping
    // leaves x0 >= x1, nothing is drawn.
    for (int x = x0; x < x1; ++x) row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
  }
  void box(int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) span(y, x0, x1);
  }
  // The thickness grows inward, so the outer edges stay put whatever t is.
  void frame(int x0, int y0, int x1, int y1, int t) {
    box(x0, y0, x1, y0 + t);
    box(x0, y1 - t, x1, y1);
    box(x0, y0, x0 + t, y1);
    box(x1 - t, y0, x1, y1);
  }
  // The stroke is centred on r: with r = 100 and t = 4, the middle row is black from 98 to 102
  // pixels on either side of cx.
  void ring(int cx, int cy, double r, double t) {
    for (int y = static_cast<int>(cy - r - t); y <= cy + r + t; ++y) {
      double dy = y - cy;
      double outer = (r + t / 2) * (r + t / 2) - dy * dy;
      // The loop reaches t beyond r but the stroke only t / 2, so the surplus rows must be dropped
      // before the square root.
      if (outer < 0) continue;
      double inner = (r - t / 2) * (r - t / 2) - dy * dy;
      int xo = static_cast<int>(std::sqrt(outer));
      // Rows that miss the hole cross the ring in one piece; the others need a left and a right
      // span.
      if (inner <= 0) {
        span(y, cx - xo, cx + xo + 1);
      } else {
        int xi = static_cast<int>(std::sqrt(inner));
        span(y, cx - xo, cx - xi + 1);
        span(y, cx + xi, cx + xo + 1);
      }
    }
  }
  // A line from (x0, y0) to (x1, y1) of thickness t, drawn row by row.
  void line(double x0, double y0, double x1, double y1, int t) {
    if (y0 > y1) { std::swap(x0, x1); std::swap(y0, y1); }
    double dy = y1 - y0, dx = x1 - x0;
    // A nearly level line is drawn as a box, which also keeps dy = 0 out of the division below.
    if (dy < 1) { box(static_cast<int>(std::min(x0, x1)), static_cast<int>(y0), static_cast<int>(std::max(x0, x1)) + 1, static_cast<int>(y0) + t); return; }
    double step = dx / dy;
    // Each row's span widens with the slope, so that neighbouring rows of a shallow line still
    // meet. With step = 1 and t = 2, half is 2.
    double half = (std::abs(step) + 1) * t / 2;
    for (int y = static_cast<int>(y0); y <= y1; ++y) {
      double x = x0 + (y - y0) * step;
      span(y, static_cast<int>(x - half), static_cast<int>(x + half) + 1);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_drawing OUTPUT.tif\n");
    return 2;
  }
  Page page;
  // The fixed seed repeats the same draws on each run. Adding, removing or reordering a draw
  // shifts all the later ones and so changes the image.
  std::mt19937 rng(1991);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

  page.frame(200, 200, kWidth - 200, kLines - 200, 12);
  page.frame(260, 260, kWidth - 260, kLines - 260, 4);
  for (int x = 260; x < kWidth - 260; x += 1600) page.box(x, 200, x + 4, 260);
  for (int y = 260; y < kLines - 260; y += 1600) page.box(200, y, 260, y + 4);

  // Parts: circles (holes and bolt circles), outlines and slanted edges.
  for (int i = 0; i < 260; ++i) {
    int cx = uniform(800, kWidth - 4000), cy = uniform(800, kLines - 800);
    double r = uniform(20, 900);
    page.ring(cx, cy, r, uniform(3, 9));
    // Every fourth circle gets eight small ones, 45 degrees apart: for r = 600 they have radius 50
    // and lie 420 pixels from the centre.
    if (i % 4 == 0) {
      for (int k = 0; k < 8; ++k) {
        double a = k * 3.14159265 / 4;
        page.ring(cx + static_cast<int>(r * 0.7 * std::cos(a)), cy + static_cast<int>(r * 0.7 * std::sin(a)), r / 12, 4);
      }
    }
  }
  for (int i = 0; i < 900; ++i) {
    int x = uniform(400, kWidth - 400), y = uniform(400, kLines - 400);
    int len = uniform(100, 3000), t = uniform(2, 8);
    switch (i % 3) {
      case 0: page.box(x, y, std::min(x + len, kWidth - 400), y + t); break;
      case 1: page.box(x, y, x + t, std::min(y + len, kLines - 400)); break;
      default: page.line(x, y, x + uniform(-len, len), std::min(y + len, kLines - 400), t); break;
    }
  }
  // Hatched sections.
  for (int i = 0; i < 30; ++i) {
    int x0 = uniform(600, kWidth - 2000), y0 = uniform(600, kLines - 2000);
    int w = uniform(200, 1200), h = uniform(200, 1200);
    page.frame(x0, y0, x0 + w, y0 + h, 6);
    // Each d is one 45-degree hatch line: a negative d starts it down the left edge, a positive
    // one along the top. It stops at the nearer of the right and bottom edges: with w = 300 and h
    // = 200, d = -104 starts 104 below the top and runs 96 pixels.
    for (int d = -h; d < w; d += 24) {
      double xa = x0 + std::max(d, 0), ya = y0 + std::max(-d, 0);
      double len = std::min(w - std::max(d, 0), h - std::max(-d, 0));
      if (len > 4) page.line(xa, ya, xa + len, ya + len, 2);
    }
  }
  // Lettering: dimension notes over the sheet and a dense title block.
  auto letter = [&](int x, int y, int size) {
    int strokes = uniform(2, 4);
    for (int s = 0; s < strokes; ++s) {
      switch (uniform(0, 3)) {
        case 0: page.box(x, y + uniform(0, size), x + size * 2 / 3, y + uniform(0, size) % size + 3); break;
        case 1: page.box(x + uniform(0, size / 2), y, x + uniform(0, size / 2) + 3, y + size); break;
        case 2: page.line(x, y, x + size * 2 / 3, y + size, 3); break;
        default: page.ring(x + size / 3, y + size / 2, size / 3.0, 3); break;
      }
    }
  };
  for (int i = 0; i < 1400; ++i) {
    int x = uniform(600, kWidth - 3000), y = uniform(600, kLines - 600);
    for (int c = 0; c < uniform(4, 16); ++c) letter(x + c * 34, y, 44);
  }
  const int tx = kWidth - 4300, ty = kLines - 2300;
  page.frame(tx, ty, kWidth - 260, kLines - 260, 8);
  for (int row = 0; row < 28; ++row) {
    page.box(tx, ty + row * 70, kWidth - 260, ty + row * 70 + 3);
    // The last letter starts 3988 pixels from tx and is about 26 wide, so the row stays within the
    // block's 4040.
    for (int c = 0; c < 95; ++c) letter(tx + 40 + c * 42, ty + row * 70 + 14, 40);
  }

  TIFF* tif = TIFFOpen(argv[1], "w");
  if (tif == nullptr) return 1;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(kWidth));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(kLines));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  // At 64 rows a strip, the image takes 213 strips, the last with 32 rows.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 64u);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, 400.0f);
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, 400.0f);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  for (int y = 0; y < kLines; ++y) {
    if (TIFFWriteScanline(tif, page.bits.data() + std::size_t{kRowBytes} * y, static_cast<uint32_t>(y), 0) != 1) return 1;
  }
  // Closing writes out what libtiff still holds, including the image directory, so the file is
  // complete only after this call.
  TIFFClose(tif);
  return 0;
}
