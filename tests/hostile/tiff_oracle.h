// libtiff as the oracle of a TIFF conversion: when libtiff reads a bilevel file without a
// single error or warning, the QMV raster our reader made of it must hold exactly libtiff's
// black pixels.
#pragma once

#include <string>

namespace hostile {

// Empty when libtiff agrees with the QMV output (or cannot read the file cleanly, or the image
// is too large to hold here); else where they differ.
std::string compare_with_libtiff(const std::string& tiff_path, const std::string& qmv_path);

}  // namespace hostile
