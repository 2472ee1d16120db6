// The progress that tifqmv prints on standard error for each compression: uncompressed images
// advance once per strip, PackBits images line by line, Modified Huffman images restart from 0
// in every strip; message 56 ends each of them. Nothing of it goes to standard output.
#include "readers/tiff/tiff_convert.h"

#include <gtest/gtest.h>

#include "shell/catalog.h"
#include "test_support.h"
#include "tools/tiffwrite/tiff_writer.h"

using testing_support::TempDir;

TEST(TiffProgress, EachCompressionShowsItsOwnSteps) {
  shell::init_catalog(shell::CatalogEdition::standard);
  struct Case {
    const char* name;
    std::uint16_t compression;
    std::uint32_t rows_per_strip;
    const char* err;
  };
  const Case cases[] = {
      {"uncompressed, one strip", 1, 4, "\r100% Done...\r\n"},
      {"uncompressed, two strips", 1, 2, "\r 50% Done... \r100% Done...\r\n"},
      {"PackBits, one strip", 32773, 4, "\r 25% Done... \r 50% Done... \r 75% Done... \r100% Done...\r\n"},
      {"PackBits, two strips", 32773, 2, "\r 25% Done... \r 50% Done... \r 75% Done... \r100% Done...\r\n"},
      {"Modified Huffman, one strip", 2, 4,
       "\r  0% Done... \r 25% Done... \r 50% Done... \r 75% Done... \r100% Done... \r100% Done...\r\n"},
      {"Modified Huffman, two strips", 2, 2,
       "\r  0% Done... \r 50% Done... \r100% Done... \r  0% Done... \r 50% Done... \r100% Done... "
       "\r100% Done...\r\n"},
  };
  tiffwrite::Bitmap bitmap(20, 4);
  for (std::uint32_t y = 0; y < 4; ++y) bitmap.set(y, y);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    tiffwrite::TiffOptions options;
    options.compression = c.compression;
    options.rows_per_strip = c.rows_per_strip;
    ASSERT_TRUE(tiffwrite::write_tiff(dir.file("in.tif"), bitmap, options));
    std::string output = dir.file("out.qmv");
    qmv::ImageRecord image;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const shell::Status status = readers::tiff::convert_tiff_file(dir.file("in.tif"), output, image, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(out, "");
  }
}
