/*
 * Settles a conversion's output kind and the bit order that goes with it: most significant bit
 * first for CALS, least significant first for Morvane.
 */
#include "g4export/export_state.h"

namespace g4export {

Group4ExportState::Group4ExportState(std::int16_t kind) : export_format(kind) {
  bit_order = export_format == GROUP4_FORMAT_CALS ? ccitt::Group4BitOrder::msb_first : ccitt::Group4BitOrder::lsb_first;
}

std::int16_t export_format_of(std::int16_t input_format) {
  return input_format == GROUP4_FORMAT_CALS ? GROUP4_FORMAT_CALS : GROUP4_FORMAT_MORVANE;
}

}  // namespace g4export
