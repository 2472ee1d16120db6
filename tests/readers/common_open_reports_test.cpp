// Opening the files, for all nine scanner readers: an input that cannot be opened, and an
// output that cannot be created. Readers of formats that report a failed open print
// "path: system error" on standard error; the others fail silently; no reader creates an
// output when its input does not open.
#include <gtest/gtest.h>
#include <unistd.h>

#include "readers/anatech/anatech_reader.h"
#include "readers/camimg/camera_image.h"
#include "readers/datacopy/datacopy.h"
#include "readers/eyestar/eyestar.h"
#include "readers/gtx/gtx_reader.h"
#include "readers/optigraphics/optigraphics_reader.h"
#include "readers/pck/pck.h"
#include "readers/scangraphics/scangraphics_reader.h"
#include "readers/vidar/vidar_reader.h"
#include "driver/driver.h"
#include "shell/output.h"
#include "test_support.h"

using testing_support::file_exists;
using testing_support::TempDir;

namespace {

struct Reader {
  const char* name;
  driver::Converter converter;
  shell::Status missing_input;  // the status for an input that does not exist
  bool reports_input;           // prints the input's name and the system error
  bool reports_output;          // prints the output's name and the system error
};

const Reader kReaders[] = {
    {"eyestar", readers::eyestar::convert_eyestar_file, shell::ERR_OPEN_FAILED, true, false},
    {"datacopy", readers::datacopy::convert_datacopy_file, shell::ERR_OPEN_FAILED, false, false},
    {"camimg", readers::camimg::convert_camera_image_file, shell::ERR_OPEN_FAILED, true, true},
    {"pck", readers::pck::convert_pck_file, shell::ERR_OPEN_FAILED, true, true},
    {"gtx", readers::gtx::convert_gtx_file, shell::ERR_STAT_FAILED, false, false},
    {"scangraphics", readers::scangraphics::convert_scangraphics_file, shell::ERR_OPEN_FAILED, true, true},
    {"vidar", readers::vidar::convert_vidar_file, shell::ERR_OPEN_FAILED, false, false},
    {"anatech", readers::anatech::convert_anatech_file, shell::ERR_OPEN_FAILED, true, true},
    {"optigraphics", readers::optigraphics::convert_optigraphics_file, shell::ERR_OPEN_FAILED, false, false},
};

struct Outcome {
  shell::Status status;
  std::string out, err;
};

Outcome run(const Reader& reader, const std::string& input, std::string output) {
  qmv::ImageRecord image;
  image.magic = qmv::IMAGE_RECORD_MAGIC;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Outcome o;
  o.status = reader.converter(input, output, image, 0);
  o.err = testing::internal::GetCapturedStderr();
  o.out = testing::internal::GetCapturedStdout();
  shell::clear_current_output();
  return o;
}

TEST(ReaderOpens, AMissingInputIsReportedAsItsFormatSaysAndCreatesNoOutput) {
  for (const Reader& reader : kReaders) {
    TempDir dir;
    const std::string input = dir.file("missing.in"), output = dir.file("out.qmv");
    const Outcome o = run(reader, input, output);
    EXPECT_EQ(o.status, reader.missing_input) << reader.name;
    EXPECT_EQ(o.err, reader.reports_input ? input + ": No such file or directory\n" : "") << reader.name;
    EXPECT_EQ(o.out, "") << reader.name;
    EXPECT_FALSE(file_exists(output)) << reader.name;
  }
}

TEST(ReaderOpens, AnOutputThatCannotBeCreatedIsReportedAsItsFormatSays) {
  for (const Reader& reader : kReaders) {
    if (reader.converter == readers::gtx::convert_gtx_file) continue;  // its header comes first
    TempDir dir;
    const std::string input = dir.file("scan.in"), output = dir.file("no/such/dir/out.qmv");
    testing_support::write_file(input, testing_support::Bytes(16, 0x82));
    const Outcome o = run(reader, input, output);
    EXPECT_EQ(o.status, shell::ERR_OPEN_FAILED) << reader.name;
    EXPECT_EQ(o.err, reader.reports_output ? output + ": No such file or directory\n" : "") << reader.name;
    EXPECT_EQ(o.out, "") << reader.name;
  }
}

}  // namespace
