// tifqmv when its output cannot be created: the status of the open, nothing printed after the
// compression's name (the strip count follows only a created output), no progress, no file.
#include "readers/tiff/tiff_convert.h"

#include <gtest/gtest.h>

#include "shell/catalog.h"
#include "test_support.h"
#include "tiff/compressions.h"
#include "tools/tiffwrite/tiff_writer.h"

using testing_support::TempDir;

TEST(TiffOutputFailure, AnOutputThatCannotBeCreatedStopsBeforeTheStripCount) {
  shell::init_catalog(shell::CatalogEdition::standard);
  tiffwrite::Bitmap bitmap(16, 6);
  bitmap.set(3, 2);
  for (const auto& [compression, named] : tiff_test::kConvertedCompressions) {
    SCOPED_TRACE(compression);
    TempDir dir;
    tiffwrite::TiffOptions options;
    options.compression = compression;
    options.rows_per_strip = 2;  // three strips: -V would name their count
    ASSERT_TRUE(tiffwrite::write_tiff(dir.file("in.tif"), bitmap, options));
    std::string output = dir.file("missing/out.qmv");
    qmv::ImageRecord image;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const shell::Status status =
        readers::tiff::convert_tiff_file(dir.file("in.tif"), output, image, shell::CONVERT_VERBOSE);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, shell::ERR_OPEN_FAILED);
    EXPECT_EQ(out, std::string("Image Resolution: 0 pixels per inch.\r\nImage size: 16 x 6 pixels.\r\n") + named);
    EXPECT_EQ(err, "");
    EXPECT_FALSE(testing_support::file_exists(output));
  }
}
