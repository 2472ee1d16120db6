// The compressions the TIFF reader converts, each with the line that names it under -V.
#pragma once

#include <cstdint>

namespace tiff_test {

struct NamedCompression {
  std::uint16_t compression;
  const char* line;
};

inline constexpr NamedCompression kConvertedCompressions[] = {
    {1, "Image is in TIFF Uncompressed format.\r\n"},
    {2, "Image is in CCITT Group 3 format.\r\n"},
    {32773, "Image is in TIFF PackBits format.\r\n"},
};

}  // namespace tiff_test
