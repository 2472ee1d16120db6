// Fuzz target: any ".moo" CALS header file beside a sound QMV 1 file, through the CALS export.
#include "fixtures.h"
#include "fuzz_core.h"
#include "g4export/export_state.h"
#include "g4export/group4_converter.h"
#include "group4_check.h"
#include "shell/catalog.h"

namespace {

// Runs before each conversion, so that messages come from the Group 4 catalogue.
void prepare() {
  shell::init_catalog(shell::CatalogEdition::group4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ConverterTarget target{.converter = g4export::group4_converter(g4export::GROUP4_FORMAT_CALS),
                                            .kind = hostile::OutputKind::group4,
                                            .input_name = "sheet.qmv",
                                            .output_extension = ".gp4",
                                            .check_output = hostile::check_group4_output,
                                            .prepare = prepare};
  // Built once and the same for every run; only the header file's bytes vary.
  static const fuzz::Bytes input = hostile::qmv_raster(6, 40);
  // The side file must share the stem of "sheet.qmv", since the export derives the ".moo" name
  // from the input's. It is written afresh each run, as a successful conversion deletes it.
  return fuzz::run_converter(target, data, size, "sheet.moo", input);
}
