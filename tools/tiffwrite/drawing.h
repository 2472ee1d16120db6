// A synthetic engineering drawing for the benchmark: a border and title block, grid and
// random lines of several weights, circles, rows of text-like marks and speckle, the same
// for the same seed. The plain kind is a sparse line drawing: the border, title block and
// grid with a quarter of the random lines, and nothing else. The hatched kind is the dense one
// with most of the sheet hatched finely in patches and four times the speckle, a sheet as
// dense as scans come (a transition every 25 to 30 pixels on average).
#pragma once

#include <cstdint>

#include "tools/tiffwrite/bitmap.h"

namespace tiffwrite {

enum class DrawingKind { dense, plain, hatched };

Bitmap make_drawing(std::uint32_t width, std::uint32_t height, std::uint64_t seed = 1,
                    DrawingKind kind = DrawingKind::dense);

}  // namespace tiffwrite
