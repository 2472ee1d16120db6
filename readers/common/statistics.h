// The image statistics lines that readers print on standard output with -V. Each prints one
// catalogue message; a reader calls those its format has, in its own order.
#pragma once

#include <string_view>

namespace readers::common {

void print_statistics_heading();                              // 58 "Image Statistics:"
void print_image_name(std::string_view name);                 // 37 "Image Name: [%s]"
void print_pixel_size(unsigned first, unsigned second);       // 46 "Image size: %u x %u pixels."
void print_resolution_dpi(double resolution);                 // 59 "Image Resolution: %lg dpi"
void print_resolution_ppi(double resolution);                 // 44 "... %lg pixels per inch."
void print_resolutions_xy(double x_resolution, double y_resolution);  // 47

// Which line gives the resolution: 59 "Image Resolution: %lg dpi" or 44 "... pixels per inch.".
enum class ResolutionText { dpi, pixels_per_inch };

// The size block that formats with one resolution print in this order: 46 with `first` and
// `second`, the resolution line, and 45 with first / resolution and second / resolution
// (only for a resolution that any pixel count may be divided by, shell::is_usable_density).
void print_size_and_resolution(unsigned first, unsigned second, double resolution, ResolutionText text);

// Whether the inch sizes are computed in double or, as some formats do, in single precision.
enum class InchPrecision { double_precision, single_precision };

// 45 "Image size: %lg x %lg inches." with first / resolution and second / resolution; nothing
// at all unless the resolution is usable (above 0, finite, not so small that a quotient
// overflows; a NaN from a damaged setting included).
void print_inch_size(double first_pixels, double second_pixels, double resolution,
                     InchPrecision precision = InchPrecision::double_precision);

// 45 for formats with a resolution per axis: first_pixels / first_resolution and
// second_pixels / second_resolution; nothing at all unless both resolutions are usable.
void print_inch_size_xy(double first_pixels, double first_resolution, double second_pixels,
                        double second_resolution);

}  // namespace readers::common
