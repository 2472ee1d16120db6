// Settings the driver copies from a damaged program file into the ImageRecord: every awkward
// double (NaN, a signalling NaN, infinities, zero, negative, huge, tiny) in each real field.
// The loader takes any bytes there, so each reader (and the side-file writers after it) must
// carry them without a floating-point trap.
#include <gtest/gtest.h>

#include <limits>

#include "format_fixtures.h"
#include "harness.h"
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

// The fixtures are held as a function, not a list, so they are built when a test body runs and not
// while the suite is registered.
struct Reader {
  const char* name;
  driver::Converter converter;
  std::vector<hostile::FormatFixture> (*fixtures)();
};

// GoogleTest finds this through the argument's namespace, so it must stay beside Reader; without
// it a failing parameter prints as raw bytes.
void PrintTo(const Reader& reader, std::ostream* os) { *os << reader.name; }

class HostileSettings : public testing::TestWithParam<Reader> {};

TEST_P(HostileSettings, AwkwardRealsInTheImageRecord) {
  // Eight values in five fields make 40 runs for each reader.
  const double awkward[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::signaling_NaN(),
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            0.0, -1.0, 1e308, std::numeric_limits<double>::denorm_min()};
  // A failure prints only the index into this array, so the order decodes it: 0 is x_position, 4
  // is reserved_real.
  double qmv::ImageRecord::*const fields[] = {&qmv::ImageRecord::x_position, &qmv::ImageRecord::y_position,
                                              &qmv::ImageRecord::scale, &qmv::ImageRecord::density,
                                              &qmv::ImageRecord::reserved_real};
  // Must be a copy: the vector that fixtures() returns is a temporary and dies at the end of this
  // statement. The list must not be empty.
  const hostile::FormatFixture fixture = GetParam().fixtures().front();
  hostile::VariantPlan none;
  // Zeroing these five counts asks for no damaged variants, so only the settings change between
  // runs.
  none.all_prefixes_below = none.sampled_prefixes = none.dense_bytes = none.sampled_bytes = none.sampled_bits = 0;
  for (std::size_t f = 0; f < std::size(fields); ++f) {
    for (double value : awkward) {
      // A fresh job for each value leaves the other four fields as the job sets them, so a failure
      // points to one field.
      hostile::ConverterJob job(std::string("settings-") + GetParam().name, GetParam().converter, "sheet.dat");
      job.settings.*fields[f] = value;
      EXPECT_EQ(hostile::run_converter_variants(job, fixture.bytes, none), "")
          << "real field " << f << " = " << value;
    }
  }
}

// The lambda's result ends the test name, so each must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Readers, HostileSettings,
    testing::Values(Reader{"eyestar", readers::eyestar::convert_eyestar_file, hostile::eyestar_fixtures},
                    Reader{"datacopy", readers::datacopy::convert_datacopy_file, hostile::datacopy_fixtures},
                    Reader{"camimg", readers::camimg::convert_camera_image_file, hostile::camera_fixtures},
                    Reader{"gtx", readers::gtx::convert_gtx_file, hostile::gtx_fixtures},
                    Reader{"scangraphics", readers::scangraphics::convert_scangraphics_file,
                           hostile::scangraphics_fixtures},
                    Reader{"vidar", readers::vidar::convert_vidar_file, hostile::vidar_fixtures},
                    Reader{"anatech", readers::anatech::convert_anatech_file, hostile::anatech_fixtures},
                    Reader{"optigraphics", readers::optigraphics::convert_optigraphics_file,
                           hostile::optigraphics_fixtures},
                    Reader{"tiff", readers::tiff::convert_tiff_file, hostile::tiff_fixtures}),
    [](const testing::TestParamInfo<Reader>& reader) { return std::string(reader.param.name); });

}  // namespace
