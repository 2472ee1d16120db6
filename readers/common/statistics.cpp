/*
 * Prints image statistics on standard output, one catalogue message per line, and keeps no state
 * between calls. The size block is built from the single-line printers in a fixed order. Inch
 * sizes are pixel counts divided by a resolution, which is first checked for being usable as a
 * divisor.
 */
#include "readers/common/statistics.h"

#include "shell/message_ids.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace readers::common {

using shell::print_message;
using shell::Stream;

void print_statistics_heading() { print_message(Stream::out, shell::MSG_STATISTICS); }
void print_image_name(std::string_view name) { print_message(Stream::out, shell::MSG_IMAGE_NAME, {name}); }
void print_pixel_size(unsigned first, unsigned second) {
  print_message(Stream::out, shell::MSG_SIZE_PIXELS, {first, second});
}
void print_resolution_dpi(double resolution) { print_message(Stream::out, shell::MSG_RESOLUTION_DPI, {resolution}); }
void print_resolution_ppi(double resolution) { print_message(Stream::out, shell::MSG_RESOLUTION_PPI, {resolution}); }
void print_resolutions_xy(double x_resolution, double y_resolution) {
  print_message(Stream::out, shell::MSG_RESOLUTIONS_DPI, {x_resolution, y_resolution});
}

void print_inch_size(double first_pixels, double second_pixels, double resolution, InchPrecision precision) {
  if (!shell::is_usable_density(resolution)) return;
  double first = first_pixels / resolution;
  double second = second_pixels / resolution;
  // The division is done in double and only its result is rounded to float, then widened again for
  // printing: 100 / 300 becomes about 0.33333334.
  if (precision == InchPrecision::single_precision) {
    first = static_cast<float>(first);
    second = static_cast<float>(second);
  }
  print_message(Stream::out, shell::MSG_SIZE_INCHES, {first, second});
}

void print_size_and_resolution(unsigned first, unsigned second, double resolution, ResolutionText text) {
  print_pixel_size(first, second);
  if (text == ResolutionText::dpi) {
    print_resolution_dpi(resolution);
  } else {
    print_resolution_ppi(resolution);
  }
  // The pixel and resolution lines are already out by now, so an unusable resolution costs only
  // the inch line. The unsigned counts widen to double, so 850 pixels at 300 give 2.83333, not 2.
  print_inch_size(first, second, resolution);
}

void print_inch_size_xy(double first_pixels, double first_resolution, double second_pixels,
                        double second_resolution) {
  // One message carries both sizes, so a single unusable axis suppresses the whole line.
  if (!shell::is_usable_density(first_resolution) || !shell::is_usable_density(second_resolution)) return;
  print_message(Stream::out, shell::MSG_SIZE_INCHES,
                {first_pixels / first_resolution, second_pixels / second_resolution});
}

}  // namespace readers::common
