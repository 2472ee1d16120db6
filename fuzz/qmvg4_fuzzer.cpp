// Fuzz target: the Group 4 export on any QMV input. The first byte chooses the output kind
// (even: Morvane Group 4, odd: CALS Type 1); the rest is the input. What it writes must be a
// Group 4 file that libtiff decodes.
#include "fuzz_core.h"
#include "g4export/export_state.h"
#include "g4export/group4_converter.h"
#include "group4_check.h"
#include "shell/catalog.h"

namespace {

void prepare() { shell::init_catalog(shell::CatalogEdition::group4); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool cals = data[0] & 1;
  const fuzz::ConverterTarget target{.converter = g4export::group4_converter(cals ? g4export::GROUP4_FORMAT_CALS
                                                                                  : g4export::GROUP4_FORMAT_MORVANE),
                                     .kind = hostile::OutputKind::group4,
                                     .input_name = "sheet.qmv",
                                     .output_extension = cals ? ".gp4" : ".mg4",
                                     .check_output = hostile::check_group4_output,
                                     .prepare = prepare};
  return fuzz::run_converter(target, data + 1, size - 1);
}
