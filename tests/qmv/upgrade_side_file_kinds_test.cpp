// The upgrade reads a .qmd or .rub only when it is a regular file: a named pipe, a directory
// or a link to a device under a side-file name is passed over, and the upgrade ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qmv/upgrade.h"
#include "test_support.h"

using testing_support::Bytes;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

TEST(UpgradeSideFileKinds, OnlyRegularFilesAreReadAsSideFiles) {
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
  };
  const Case cases[] = {
      {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"directory", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); }},
      {"link to an endless device", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }},
  };
  const Bytes raster = {0x00, 0x01, 0x00, 0x08, 0x00, 0x00};
  for (const Case& c : cases) {
    for (const char* extension : {".qmd", ".rub"}) {
      TempDir dir;
      const std::string input = dir.file("scan.qmv");
      write_file(input, raster);
      c.make(dir.file(std::string("scan") + extension));
      // In a child, so that a conversion that waits for ever ends as a failure here.
      const testing_support::ChildEnd child = testing_support::run_in_child(
          [&] {
            std::string output_path;
            qmv::ImageRecord image;
            image.magic = qmv::IMAGE_RECORD_MAGIC;
            return qmv::convert_qmv1_to_qmv2_file(input, output_path, image, 0) == shell::ERR_NONE ? 0 : 1;
          },
          {.alarm_seconds = 10});
      ASSERT_TRUE(child.exited) << c.what << " " << extension << ": ended by a signal";
      EXPECT_EQ(child.status, 0) << c.what << " " << extension;
      EXPECT_EQ(read_file(input).size(), raster.size() + 552) << c.what << " " << extension;  // no rub block
    }
  }
}

}  // namespace
