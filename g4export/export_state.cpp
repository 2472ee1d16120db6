/*
 * Keeps the export's single state object, built on the first call and shared by all callers
 * afterwards, and sets its output kind together with the bit order the strip coder uses.
 */
#include "g4export/export_state.h"

namespace g4export {

Group4ExportState& group4_export_state() {
  static Group4ExportState state;
  return state;
}

void set_export_format(std::int16_t input_format) {
  Group4ExportState& state = group4_export_state();
  state.export_format = input_format == GROUP4_FORMAT_CALS ? GROUP4_FORMAT_CALS : GROUP4_FORMAT_MORVANE;
  state.bit_order = state.export_format == GROUP4_FORMAT_CALS ? ccitt::Group4BitOrder::msb_first
                                                               : ccitt::Group4BitOrder::lsb_first;
}

void start_group4_run(const shell::ConfigRecord& config) { set_export_format(config.input_format); }

}  // namespace g4export
