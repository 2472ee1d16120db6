/*
 * Describes the converters that read QMV files as jobs for the harness, and lists them with the
 * variant plan each should run under. The jobs differ in output kind, and the upgrade also needs
 * side files next to its input. side_file_variants reverses the usual roles: the raster stays
 * fixed while the side file is varied.
 */
#include "qmv_reader_jobs.h"

#include <filesystem>

#include "fixtures.h"
#include "g4export/export_state.h"
#include "g4export/group4_converter.h"
#include "group4_check.h"
#include "qmv/upgrade.h"
#include "shell/catalog.h"

namespace hostile {
namespace {

const char kRub[] = "1.5 2.5 3.5 4.5\n-1 -2 -3 -4\n1e3 2e-3 0 7\n";

VariantPlan qmv_plan(std::size_t dense_bytes) {
  VariantPlan plan;
  plan.dense_bytes = dense_bytes;
  plan.sampled_bytes = 48;
  return plan;
}

}  // namespace

// The size less one leaves out the string's terminating zero, which is not part of the text.
Bytes upgrade_rub_text() { return Bytes(kRub, kRub + sizeof kRub - 1); }

ConverterJob group4_export_job(const std::string& suite, std::int16_t export_format) {
  ConverterJob job(suite, g4export::group4_converter(export_format), "sheet.qmv");
  job.kind = OutputKind::group4;
  job.output_extension = export_format == g4export::GROUP4_FORMAT_CALS ? ".gp4" : ".mg4";
  job.check_output = check_group4_output;
  // The exporter's job selects the group4 catalogue, where the loader checks use the edition they
  // are given or the standard one.
  job.prepare = [] { shell::init_catalog(shell::CatalogEdition::group4); };
  return job;
}

ConverterJob upgrade_job(const std::string& suite) {
  ConverterJob job(suite, qmv::convert_qmv1_to_qmv2_file, "sheet.qmv");
  job.kind = OutputKind::upgrade;
  job.companions = {{"sheet.rub", upgrade_rub_text()}, {"sheet.qmd", qmd_side_file().bytes}};
  return job;
}

SideFile qmd_side_file() {
  SideFile qmd{"sheet.qmd", qmd_file(sample_image_record(12, 60)), {}};
  qmd.plan.dense_bytes = 64;
  qmd.plan.extra_values = {'(', ')', ' ', '-', '9'};
  return qmd;
}

std::string side_file_variants(const ConverterJob& job, const SideFile& side, bool converts) {
  const Bytes input = qmv_raster(12, 60);
  return run_file_variants(job.name, side.name, side.bytes, [&](const std::string& path, bool is_fixture) {
    // The raster takes the side file's stem, sheet.qmd giving sheet.qmv, so that the two lie
    // together as a pair.
    const std::string qmv_path = std::filesystem::path(path).replace_extension(".qmv").string();
    write_bytes(qmv_path, input);
    // With converts false even the unchanged side file may be refused; the other checks still
    // apply.
    return convert_and_check(job, qmv_path, is_fixture && converts);
  }, side.plan);
}

const std::vector<QmvReader>& qmv_readers() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<QmvReader> readers = {
      {"qmvg4-morvane", [](const std::string& suite) { return group4_export_job(suite, g4export::GROUP4_FORMAT_MORVANE); },
       qmv_plan(24)},
      {"qmvg4-cals", [](const std::string& suite) { return group4_export_job(suite, g4export::GROUP4_FORMAT_CALS); },
       qmv_plan(24)},
      {"qmvup", upgrade_job, qmv_plan(16)},
  };
  return readers;
}

}  // namespace hostile
