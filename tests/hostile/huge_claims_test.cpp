// Headers that claim the largest image over a tiny body: every reader ends in a status of the
// table (or a well-formed, mostly empty raster) without taking memory or disk in proportion to
// the claim (the child is bounded to 512 MiB of address space, 16 MiB of output, and the
// harness wants no more than 256 MiB of memory for the conversion).
#include <gtest/gtest.h>

#include "harness.h"
#include "huge_claims.h"
#include "readers/anatech/anatech_reader.h"
#include "readers/camimg/camera_image.h"
#include "readers/datacopy/datacopy.h"
#include "readers/eyestar/eyestar.h"
#include "readers/gtx/gtx_reader.h"
#include "readers/optigraphics/optigraphics_reader.h"
#include "readers/scangraphics/scangraphics_reader.h"
#include "readers/tiff/tiff_convert.h"
#include "readers/vidar/vidar_reader.h"

namespace {

struct Reader {
  const char* name;
  driver::Converter converter;
};

void PrintTo(const Reader& reader, std::ostream* os) { *os << reader.name; }

class HostileHugeClaims : public testing::TestWithParam<Reader> {};

TEST_P(HostileHugeClaims, StayBounded) {
  const std::vector<hostile::FormatFixture> files = hostile::huge_claim_files(GetParam().name);
  ASSERT_FALSE(files.empty());
  hostile::Limits limits;
  limits.address_space = 512ull << 20;
  limits.file_size = 16ull << 20;
  hostile::VariantPlan only_the_file;
  only_the_file.all_prefixes_below = only_the_file.sampled_prefixes = 0;
  only_the_file.dense_bytes = only_the_file.sampled_bytes = only_the_file.sampled_bits = 0;
  for (const hostile::FormatFixture& file : files) {
    hostile::ConverterJob job(std::string("huge-") + GetParam().name + "-" + file.name, GetParam().converter,
                                "sheet.dat");
    // The claim itself is the variant: it need not convert.
    const std::string faults = hostile::run_file_variants(job.name, job.input_name, file.bytes,
        [&](const std::string& path, bool) { return hostile::convert_and_check(job, path, false); },
        only_the_file, limits);
    EXPECT_EQ(faults, "") << file.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Readers, HostileHugeClaims,
    testing::Values(Reader{"eyestar", readers::eyestar::convert_eyestar_file},
                    Reader{"datacopy", readers::datacopy::convert_datacopy_file},
                    Reader{"camimg", readers::camimg::convert_camera_image_file},
                    Reader{"gtx", readers::gtx::convert_gtx_file},
                    Reader{"scangraphics", readers::scangraphics::convert_scangraphics_file},
                    Reader{"vidar", readers::vidar::convert_vidar_file},
                    Reader{"anatech", readers::anatech::convert_anatech_file},
                    Reader{"optigraphics", readers::optigraphics::convert_optigraphics_file},
                    Reader{"tiff", readers::tiff::convert_tiff_file}),
    [](const testing::TestParamInfo<Reader>& reader) { return std::string(reader.param.name); });

}  // namespace
