// A named pipe where the input's .QMD side file would be: qmvg4 never opens it (opening a
// pipe waits for a writer), takes the configured settings and converts the input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "g4export_fixture.h"
#include "program_copy.h"
#include "qmv/read_image_record.h"

using namespace g4test;
using testing_support::file_exists;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::write_file;

TEST(QmdNamedPipe, IsNotReadAsTheSideFileAndTheConversionGoesOn) {
  const testing_support::ProgramCopy prog("programs/qmvg4");
  const Bitmap b = random_bitmap(80, 12, 51);
  write_file(prog.file("scan.qmv"), group4_oracle::qmv_file(b));
  ASSERT_EQ(::mkfifo(prog.file("scan.qmd").c_str(), 0644), 0);

  // In a child, so that a wait on the pipe fails the test instead of hanging the suite.
  const testing_support::ChildEnd child = testing_support::run_in_child(
      [&] {
        qmv::ImageRecord record = default_settings();
        qmv::read_image_record(prog.file("scan.qmv"), record);
        return record.density == default_settings().density && record.version == 1 ? 0 : 1;
      },
      {.alarm_seconds = 10});
  ASSERT_TRUE(child.exited) << "read_image_record waited on the pipe";
  EXPECT_EQ(child.status, 0);

  RunOptions options;
  options.timeout_seconds = 10;
  ASSERT_EQ(prog.first_start(testing_support::kQmvg4MorvaneAnswers, options).signal, 0);
  RunResult r = prog.run({"scan.qmv"}, options);
  ASSERT_FALSE(r.timed_out) << "qmvg4 waited on the pipe";
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  MorvaneFile m = read_morvane(prog.file("scan.mg4"));
  EXPECT_EQ(m.record.density, 300.0);
  group4_oracle::Decoded d = decode_morvane(m);
  EXPECT_TRUE(d.ok) << d.messages;
  EXPECT_TRUE(d.image == b);
}
