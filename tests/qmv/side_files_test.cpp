/*
 * Runs the .qmd, .qmx and .qh writers through one table and compares their files byte for byte
 * with golden hex. A writer gets the raster's path, replaces it with the side file's path in the
 * same string, and registers that path as the current output. That registration is shared state,
 * so the tests clear it after a file has been opened, before the next writer runs. The failure
 * test separates an open that fails from a write that fails.
 */
#include "qmv/side_files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "image_records.h"
#include "shell/output.h"
#include "test_support.h"

using testing_support::Bytes;
using testing_support::from_hex;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::to_hex;
using testing_support::write_text;

namespace {

// The defaults, on an image of 3000 lines of 2400 pixels.
qmv::ImageRecord sheet_record() {
  // The line and pixel counts turn up in the .qh golden, low byte first: b80b is 3000 and 6009 is
  // 2400.
  qmv::ImageRecord r = qmv_test::default_record();
  r.lines = 3000;
  r.width = 2400;
  return r;
}

using Writer = shell::Status (*)(std::string&, const qmv::ImageRecord&);

struct WriterCase {
  const char* what;
  Writer writer;
  const char* side_name;
  std::string golden_hex;
};

std::vector<WriterCase> writer_cases() {
  return {
      {"qmd", qmv::write_qmd_file, "scan.qmd",
       to_hex(Bytes{'(', '0', ' ', '-', '1', ' ', '5', ' ', '7', ' ', '0', ' ', '0', ' ', '(', '0', '.', '0', '0',
                    '0', '0', '0', '0', ' ', '0', '.', '0', '0', '0', '0', '0', '0', ')', ' ', '1', '.', '0', '0',
                    '0', '0', '0', '0', ' ', '-', '1', '.', '0', '0', '0', '0', '0', '0', ')', '\r', '\n', 0})},
      {"qmx", qmv::write_qmx_file, "scan.qmx",
       to_hex(from_hex("0000000000000000 000000000000f0bf 0000000000001440 0000000000001c40"
                       "0000000000000000 0000000000000000 0000000000000000 0000000000000000"
                       "000000000000f03f 000000000000f0bf"))},
      {"qh", qmv::write_qh_file, "scan.qh", [] {
         Bytes b = from_hex("4d4d 0000 b80b 6009"
                            "0000000000000000 0000000000000000 000000000000f03f 000000000000f0bf"
                            "0000000000000000"
                            "ffff 0000 0000 0500 0700 0000 00000000");
         // The 64 bytes spelled out above are followed by zeros up to the full record length of
         // 208.
         b.resize(208, 0);
         return to_hex(b);
       }()},
  };
}

}  // namespace

TEST(SideFiles, DefaultSettingsGiveTheGoldenFiles) {
  for (const auto& c : writer_cases()) {
    TempDir dir;
    std::string output_path = dir.file("scan.qmv");
    write_text(output_path, "raster");
    // 500 bytes is longer than any of the goldens (56, 80 and 208), so a writer that did not
    // truncate would leave x's at the end.
    write_text(dir.file(c.side_name), std::string(500, 'x'));  // replaced completely
    ASSERT_EQ(c.writer(output_path, sheet_record()), shell::ERR_NONE) << c.what;
    EXPECT_EQ(output_path, dir.file(c.side_name));
    EXPECT_TRUE(shell::is_current_output(output_path)) << c.what;
    EXPECT_EQ(to_hex(read_file(output_path)), c.golden_hex) << c.what;
    EXPECT_EQ(testing_support::read_text(dir.file("scan.qmv")), "raster");
    shell::clear_current_output();
  }
}

TEST(SideFiles, QmdFileOfTheDefaultsIsFiftySixBytes) {
  TempDir dir;
  std::string output_path = dir.file("scan.qmv");
  ASSERT_EQ(qmv::write_qmd_file(output_path, sheet_record()), shell::ERR_NONE);
  // The text up to the last parenthesis is 53 characters; CR, LF and the closing zero byte make
  // 56.
  EXPECT_EQ(read_file(output_path).size(), 56u);
  shell::clear_current_output();
}

TEST(SideFiles, OpenAndWriteFailuresAreReportedWithTheSideFileName) {
  for (const auto& c : writer_cases()) {
    // No such directory.
    std::string output_path = "/nonexistent-dir/scan.qmv";
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.writer(output_path, sheet_record()), shell::ERR_OPEN_FAILED) << c.what;
    // The message names the side file, not scan.qmv, so the path has to be replaced before the
    // open is tried.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "/nonexistent-dir/" + std::string(c.side_name) + ": No such file or directory\n");

    // A side file that is a full device.
    TempDir dir;
    // Opening /dev/full succeeds and writing to it fails with ENOSPC, which gets past the open and
    // reaches the write error.
    ASSERT_EQ(::symlink("/dev/full", dir.file(c.side_name).c_str()), 0);
    output_path = dir.file("scan.qmv");
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.writer(output_path, sheet_record()), shell::ERR_WRITE_FAILED) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), dir.file(c.side_name) + ": No space left on device\n");
    EXPECT_TRUE(shell::is_current_output(output_path));  // the driver deletes it
    shell::clear_current_output();
  }
}
