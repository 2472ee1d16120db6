// The two programs that read QMV files, as jobs of the corrupt-file harness: the Group 4
// export into either output kind, and the upgrade with a .rub and a .qmd beside its input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"

namespace hostile {

ConverterJob group4_export_job(const std::string& suite, std::int16_t export_format);
ConverterJob upgrade_job(const std::string& suite);

// The .rub text beside the upgrade's input.
Bytes upgrade_rub_text();

// A side file beside a QMV input, and the changes of it to try.
struct SideFile {
  std::string name;
  Bytes bytes;
  VariantPlan plan;
};

// The .qmd beside sheet.qmv: the sample ImageRecord of a 12 x 60 raster, its first 64 bytes
// changed densely, also to the characters that make up its reals.
SideFile qmd_side_file();

// Every change of `side` written beside a sound 12 x 60 QMV 1 input and run through `job`
// (whose name names the suite); `converts`: whether `side` as given must let the input convert.
std::string side_file_variants(const ConverterJob& job, const SideFile& side, bool converts = true);

// Every way a QMV file is read, with the changes of a QMV input each is tried on.
struct QmvReader {
  std::string name;  // begins the suite names of its reproducers
  ConverterJob (*job)(const std::string& suite);
  VariantPlan qmv_plan;
};
const std::vector<QmvReader>& qmv_readers();

}  // namespace hostile
