// The Datacopy image name: any length its 256-byte field holds, never read past the field,
// and no name left over from an earlier file of the run.
#include <gtest/gtest.h>

#include "conversion.h"
#include "encoders.h"
#include "readers/datacopy/datacopy.h"

using namespace reader_test;
using readers::datacopy::convert_datacopy_file;

namespace {

// A one-line plain long-form file of 8 white pixels with the image name `name`.
Bytes named_file(const std::string& name) {
  Bytes file = datacopy_long_header(0, 0, 1, 1, 0, 0, 8, 14, 200, 0, name);
  file.push_back(0xFF);
  return file;
}

std::string name_line(const std::string& out) {
  const auto at = out.find("Image Name: [");
  return at == std::string::npos ? "" : out.substr(at, out.find("\r\n", at) + 2 - at);
}

TEST(DatacopyImageName, AnyLengthTheFieldHoldsAndNoMore) {
  struct Case {
    const char* what;
    std::string stored;
    std::string shown;
  };
  const Case cases[] = {
      {"short", "Plan 12", "Plan 12"},
      {"longer than 127 characters", std::string(200, 'n'), std::string(200, 'n')},
      {"the whole field without a NUL", std::string(256, 'f'), std::string(256, 'f')},  // line data follow it
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    Conversion r = convert_bytes(convert_datacopy_file, named_file(c.stored), shell::CONVERT_VERBOSE);
    ASSERT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(name_line(r.out), c.shown.empty() ? "" : "Image Name: [" + c.shown + "]\r\n") << c.what;
  }
}

TEST(DatacopyImageName, AShortFormFileAfterANamedOneHasNoName) {
  ASSERT_NE(name_line(convert_bytes(convert_datacopy_file, named_file("sheet"), shell::CONVERT_VERBOSE).out), "");
  Bytes short_form = datacopy_short_header(0, 3, 1, 1);
  short_form.push_back(0xFF);
  Conversion r = convert_bytes(convert_datacopy_file, short_form, shell::CONVERT_VERBOSE);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, r.out.find("Image size")), "Image Statistics:\r\n");
}

}  // namespace
