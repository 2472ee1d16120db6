// Named pipes where the programs look for side files or write their outputs: a pipe nobody
// writes to must not stall a conversion (each child is bounded to a few seconds).
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "fixtures.h"
#include "g4export/export_state.h"
#include "harness.h"
#include "qmv_reader_jobs.h"

namespace {

using hostile::Bytes;

// The converter on a sound QMV 1 input with a pipe named `pipe_name` beside it.
std::string with_pipe(hostile::ConverterJob job, const std::string& pipe_name) {
  hostile::Limits limits;
  limits.seconds = 5;
  hostile::VariantPlan none;
  none.all_prefixes_below = none.sampled_prefixes = none.dense_bytes = none.sampled_bytes = none.sampled_bits = 0;
  return hostile::run_file_variants(job.name, job.input_name, hostile::qmv_raster(6, 40),
      [&](const std::string& path, bool) -> std::string {
        const std::string pipe = std::filesystem::path(path).parent_path().string() + "/" + pipe_name;
        if (mkfifo(pipe.c_str(), 0600) != 0) return "mkfifo failed";
        std::string fault = hostile::convert_and_check(job, path, false);
        std::filesystem::remove(pipe);
        return fault;
      },
      none, limits);
}

// The shared jobs without their output check and side files: only the pipe lies beside the input.
hostile::ConverterJob export_job(std::int16_t format) {
  hostile::ConverterJob job = hostile::group4_export_job("pipes-qmvg4", format);
  job.check_output = nullptr;
  return job;
}

hostile::ConverterJob upgrade_job() {
  hostile::ConverterJob job = hostile::upgrade_job("pipes-qmvup");
  job.companions.clear();
  return job;
}

TEST(HostileSpecialFiles, PipesBesideTheGroup4ExportsInput) {
  for (const char* name : {"sheet.qmd", "sheet.moo"}) {
    EXPECT_EQ(with_pipe(export_job(g4export::GROUP4_FORMAT_CALS), name), "") << name;
    EXPECT_EQ(with_pipe(export_job(g4export::GROUP4_FORMAT_MORVANE), name), "") << name;
  }
}

TEST(HostileSpecialFiles, PipesBesideTheUpgradesInput) {
  for (const char* name : {"sheet.qmd", "sheet.rub"}) EXPECT_EQ(with_pipe(upgrade_job(), name), "") << name;
}

}  // namespace
