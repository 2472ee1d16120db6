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

// Every way a QMV file is read, with the changes of a QMV input each is tried on.
struct QmvReader {
  std::string name;  // begins the suite names of its reproducers
  ConverterJob (*job)(const std::string& suite);
  VariantPlan qmv_plan;
};
const std::vector<QmvReader>& qmv_readers();

}  // namespace hostile
