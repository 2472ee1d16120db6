// End-to-end cases of qmvg4 that a menu never produces or that need a file the run cannot
// delete: an output kind other than 4 and 9 in the program file, and erasing an input that
// stays.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "g4export_fixture.h"
#include "stored_config.h"

using namespace g4test;
using testing_support::file_exists;
using testing_support::RunResult;
using testing_support::store_config;
using testing_support::stored_config;
using testing_support::write_file;
using testing_support::write_text;

namespace {

class Qmvg4ConfigCases : public Qmvg4Copy {
 protected:
  // The copy configured for Morvane Group 4 output.
  void SetUp() override { configure("1"); }

  // Stores `value` as the ConfigRecord's `input_format`.
  void store_input_format(std::int16_t value) {
    shell::ConfigRecord config = stored_config(prog_.path());
    config.input_format = value;
    store_config(prog_.path(), config);
  }
};

// Sets or clears the immutable flag of a file; false when the file system cannot.
bool set_immutable(const std::string& path, bool on) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

}  // namespace

TEST_F(Qmvg4ConfigCases, AnOutputKindOtherThanFourAndNineIsMorvaneGroupFourWithItsExtension) {
  struct Case { std::int16_t kind; const char* output; };
  const Case cases[] = {{9, "scan.gp4"}, {0, "scan.mg4"}, {7, "scan.mg4"}, {-1, "scan.mg4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    store_input_format(c.kind);
    const Bitmap b = random_bitmap(120, 30, static_cast<unsigned>(c.kind + 10));
    write_file(file("scan.qmv"), group4_oracle::qmv_file(b));
    std::remove(file(c.output).c_str());
    RunResult r = run({"scan"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string converting = std::string("Converting scan.qmv to ./") + c.output + "\r\n";
    EXPECT_NE(r.out.find(converting), std::string::npos) << r.out;
    if (c.kind == 9) continue;  // CALS, as configured
    MorvaneFile m = read_morvane(file(c.output));
    ASSERT_EQ(m.strips.size(), 1u);
    group4_oracle::Decoded d = decode_morvane(m);
    EXPECT_TRUE(d.ok) << d.messages;
    EXPECT_TRUE(d.image == b);
  }
}

TEST_F(Qmvg4ConfigCases, TheMenuTakesAnOutputKindOtherThanFourAndNineAsMorvaneGroupFour) {
  // As the conversions do: it shows <1>, asks the six Morvane-only questions and stores 4.
  const std::int16_t kinds[] = {0, 7, -1, 5};
  for (std::int16_t kind : kinds) {
    SCOPED_TRACE(kind);
    store_input_format(kind);
    testing_support::RunOptions options;
    options.stdin_text = "\n\n\n\n\n\n\n\n\n2.5\n\n";  // every answer empty but the scale
    RunResult r = prog_.run({"-C", "x.xyz"}, options);
    EXPECT_EQ(r.exit_status, 2) << r.err;
    EXPECT_NE(r.err.find("Input Format<1>:\r\nSkip Factor <"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Image Scale <"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.rfind("\n", 0), std::string::npos) << r.out;  // no line end in place of questions
    const shell::ConfigRecord stored = stored_config(prog_.path());
    EXPECT_EQ(stored.input_format, 4);
    EXPECT_EQ(stored.scale, 2.5);
  }
}

TEST_F(Qmvg4ConfigCases, ErasingKeepsTheQmdOfAnInputThatCannotBeDeleted) {
  const Bitmap b = random_bitmap(64, 8, 41);
  write_file(file("e.qmv"), group4_oracle::qmv_file(b));
  write_text(file("e.qmd"), "(0 -1 5 7 0 0 (0.000000 0.000000) 1.000000 400.000000)\r\n");
  if (!set_immutable(file("e.qmv"), true)) GTEST_SKIP() << "no immutable files here";
  RunResult r = run({"-E", "e.qmv"});
  const bool input_stayed = file_exists(file("e.qmv"));
  set_immutable(file("e.qmv"), false);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  ASSERT_TRUE(input_stayed);
  EXPECT_NE(r.err.find("Warning: Could not erase input file e.qmv\r\n"), std::string::npos) << r.err;
  EXPECT_TRUE(file_exists(file("e.qmd")));  // it goes only with its raster
  EXPECT_TRUE(file_exists(file("e.mg4")));
}
