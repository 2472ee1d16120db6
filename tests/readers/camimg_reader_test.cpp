// The CAD/camera reader: round trips through the test encoder, literal operation streams,
// the counted line total, header failures and the corrupt-file harness.
#include <gtest/gtest.h>

#include "conversion.h"
#include "encoders.h"
#include "readers/camimg/camera_image.h"
#include "test_support.h"

using namespace reader_test;
using readers::camimg::convert_camera_image_file;
using testing_support::to_hex;

namespace {

// Puts raw operation bytes behind a valid header. Nothing is appended, so a case must supply its
// own end of line (0x04) and end of image (0x05), or leave them out on purpose.
Bytes stream(std::uint16_t width, std::uint16_t lines, std::initializer_list<std::uint8_t> ops,
             std::uint8_t compression = 2) {
  Bytes file = camera_header(width, lines, compression);
  file.insert(file.end(), ops);
  return file;
}

TEST(CameraRoundTrip, EveryImageWithShortAndLongOperations) {
  for (const NamedRaster& image : round_trip_images()) {
    for (bool long_operations : {false, true}) {
      CameraOptions options;
      options.long_operations = long_operations;
      // Varies the header's compression byte along with the operation length; both values must
      // decode to the same image.
      options.compression = long_operations ? 2 : 7;
      Conversion c = convert_bytes(convert_camera_image_file, encode_camera(image.raster, options));
      EXPECT_EQ(check_round_trip(c, image.raster), "") << image.name << " " << long_operations;
    }
  }
}

TEST(CameraStream, LiteralOperations) {
  struct Case {
    const char* what;
    std::uint16_t width;
    std::initializer_list<std::uint8_t> ops;
    const char* qmv;
  };
  // Counts are in bytes of 8 pixels. 0x41 sets 8 pixels, 0x82 clears 16 and 0xC1 takes one literal
  // byte; 0x01, 0x02 and 0x03 are the set, clear and literal forms with a 16-bit big-endian count.
  // The first case sets pixels 0 to 8 and 24 to 32 of 64, stored from the right edge as (32, 40)
  // and (56, 64). In the second, 16 set pixels and the literal F0 join into 0 to 20, stored as
  // (44, 64).
  const Case cases[] = {
      {"set, clear, set", 64, {0x41, 0x82, 0x41, 0x04, 0x05}, "00 01 00 40 00 02 00 20 00 28 00 38 00 40"},
      {"literal continues a run", 64, {0x01, 0x00, 0x02, 0xC1, 0xF0, 0x04, 0x05}, "00 01 00 40 00 01 00 2c 00 40"},
      {"end of line at once", 64, {0x04, 0x05}, "00 01 00 40 00 00"},
      {"a set run of 0 records nothing", 64, {0x40, 0x04, 0x05}, "00 01 00 40 00 00"},
      {"touching runs are joined", 64, {0x41, 0x80, 0x41, 0x04, 0x05}, "00 01 00 40 00 01 00 30 00 40"},
      {"runs clipped at the width", 20, {0x43, 0xC1, 0xFF, 0x04, 0x05}, "00 01 00 14 00 01 00 00 00 14"},
      {"pixels beyond the width dropped", 12, {0x81, 0x41, 0x41, 0x04, 0x05}, "00 01 00 0c 00 01 00 00 00 04"},
      {"16-bit literal count", 16, {0x03, 0x00, 0x02, 0x00, 0x81, 0x04, 0x05},
       "00 01 00 10 00 02 00 00 00 01 00 07 00 08"},
      {"16-bit runs", 24, {0x02, 0x00, 0x01, 0x01, 0x00, 0x01, 0x04, 0x05}, "00 01 00 18 00 01 00 08 00 10"},
  };
  for (const Case& c : cases) {
    Conversion result = convert_bytes(convert_camera_image_file, stream(c.width, 1, c.ops));
    EXPECT_EQ(result.status, 0) << c.what;
    EXPECT_EQ(to_hex(result.output), c.qmv) << c.what;
    EXPECT_EQ(result.out, "\n") << c.what;
  }
}

TEST(CameraStream, TheHeaderCountsTheLinesTheStreamHolds) {
  for (std::uint16_t header_lines : {std::uint16_t{0}, std::uint16_t{1}, std::uint16_t{3}, std::uint16_t{9}}) {
    // The stream holds three lines, the middle one empty, so the output header must say 3 whatever
    // the input header claims.
    Conversion c = convert_bytes(convert_camera_image_file, stream(8, header_lines, {0x41, 0x04, 0x04, 0x41, 0x04, 0x05}));
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(to_hex(c.output), "00 03 00 08 00 01 00 00 00 08 00 00 00 01 00 00 00 08") << header_lines;
    EXPECT_EQ(c.image.lines, 3);
    if (header_lines == 0) {
      EXPECT_EQ(c.err, "") << "no percentage for 0 lines";
    }
  }
  // Percentages, unlike the line count, go by the header: two lines of the announced 4 stop at 50.
  Conversion c = convert_bytes(convert_camera_image_file, stream(8, 4, {0x04, 0x04, 0x05}));
  EXPECT_EQ(c.err, "\r 25% Done... \r 50% Done... ");
}

TEST(CameraStream, MoreThan65535LinesAreTooLarge) {
  Bytes file = camera_header(8, 10);
  file.insert(file.end(), 65536, 0x04);
  file.push_back(0x05);
  EXPECT_EQ(convert_bytes(convert_camera_image_file, file).status, shell::ERR_IMAGE_TOO_LARGE);
  // Takes out the last end of line and keeps the end of image behind it, which brings 65536 lines
  // down to the accepted 65535.
  file.erase(file.end() - 2);
  Conversion c = convert_bytes(convert_camera_image_file, file);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.image.lines, 65535);
  EXPECT_EQ(read_qmv(c.output).problem, "");
}

TEST(CameraConversion, Statistics) {
  // The size is printed as lines by width, so 64 wide and 2 high reads 2 x 64.
  Conversion c = convert_bytes(convert_camera_image_file, stream(64, 2, {0x04, 0x04, 0x05}), shell::CONVERT_VERBOSE);
  EXPECT_EQ(c.out,
            "Image Statistics:\r\nImage Name: [CAD/camera image 1.0]\r\nImage size: 2 x 64 pixels.\r\n"
            "Compression Type: IMG Compressed\r\n\n");
  // An unknown compression byte is shown as a signed value, 0xFF as -1, and does not stop the
  // conversion's statistics.
  c = convert_bytes(convert_camera_image_file, stream(64, 2, {0x05}, 0xFF), shell::CONVERT_VERBOSE);
  EXPECT_NE(c.out.find("Compression Type: Unknown.  Value in header is -1\r\n"), std::string::npos);
  // The name starts at offset 0 with 20 characters. With no NUL to end it, the printed text is cut
  // at 27 characters: seven of the eight x are shown, and neither the last x nor the y.
  Bytes long_text = stream(8, 0, {0x05});
  for (std::size_t i = 20; i < 28; ++i) long_text[i] = 'x';  // no NUL before the size words
  long_text[28] = 'y';
  c = convert_bytes(convert_camera_image_file, long_text, shell::CONVERT_VERBOSE);
  EXPECT_NE(c.out.find("Image Name: [CAD/camera image 1.0xxxxxxx]\r\n"), std::string::npos) << c.out;
}

TEST(CameraConversion, CorruptInputs) {
  struct Case {
    const char* what;
    Bytes file;
    shell::Status status;
    const char* out;
  };
  Bytes wrong_case = stream(8, 1, {0x04, 0x05});
  wrong_case[0] = 'c';
  // Data that end between operations are a premature end, and the newline that closes the output
  // is still printed. Data that end inside an operation are a read failure: 0xC3 wants three
  // literal bytes and finds two, and 0x01 wants a two-byte count and finds one.
  const Case cases[] = {
      {"short header", Bytes(30, 0), shell::ERR_READ_FAILED, ""},
      {"signature in another case", wrong_case, shell::ERR_BAD_HEADER, ""},
      {"no end of image", stream(8, 1, {0x41, 0x04}), shell::ERR_PREMATURE_EOF, "\n"},
      {"operation 0x00", stream(8, 1, {0x00}), shell::ERR_BAD_DATA, ""},
      {"operation 0x3f", stream(8, 1, {0x3F}), shell::ERR_BAD_DATA, ""},
      {"operation 0x06", stream(8, 1, {0x06}), shell::ERR_BAD_DATA, ""},
      {"count cut short", stream(8, 1, {0x01, 0x00}), shell::ERR_READ_FAILED, ""},
      {"literal cut short", stream(8, 1, {0xC3, 0x01, 0x02}), shell::ERR_READ_FAILED, ""},
      {"16-bit literal cut short", stream(8, 1, {0x03, 0xFF, 0xFF, 0x01}), shell::ERR_READ_FAILED, ""},
  };
  for (const Case& c : cases) {
    Conversion result = convert_bytes(convert_camera_image_file, c.file);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_EQ(result.out, c.out) << c.what;
  }
}

}  // namespace
