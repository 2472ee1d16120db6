#include "g4export/export_state.h"

namespace g4export {
namespace {

std::int16_t run_export_format = GROUP4_FORMAT_MORVANE;

}  // namespace

Group4ExportState::Group4ExportState() : export_format(run_export_format) {
  bit_order = export_format == GROUP4_FORMAT_CALS ? ccitt::Group4BitOrder::msb_first : ccitt::Group4BitOrder::lsb_first;
}

void set_export_format(std::int16_t input_format) {
  run_export_format = input_format == GROUP4_FORMAT_CALS ? GROUP4_FORMAT_CALS : GROUP4_FORMAT_MORVANE;
}

void start_group4_run(const shell::ConfigRecord& config) { set_export_format(config.input_format); }

}  // namespace g4export
