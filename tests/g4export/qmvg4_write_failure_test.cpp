// qmvg4 when the disk takes no more of the output: run from a shell that ignores SIGXFSZ
// under a file-size limit, so the coder's writes fail as on a full disk.
#include <gtest/gtest.h>

#include "g4export_fixture.h"

using namespace g4test;
using testing_support::file_exists;
using testing_support::read_file;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::write_file;

namespace {

class Qmvg4WriteFailure : public Qmvg4Copy {
 protected:
  // qmvg4 on `args` under a limit of `kilobytes`, from bash.
  RunResult run_limited(int kilobytes, const std::string& args) const {
    RunOptions options;
    options.cwd = prog_.dir();
    const std::string script = "trap '' XFSZ; ulimit -f " + std::to_string(kilobytes) + "; exec ./qmvg4 " + args;
    return testing_support::run_program("/bin/bash", {"-c", script}, options);
  }

  // The first full block of the coder fails: the error is reported, the run ends through the
  // abort path, the partial output is deleted and the input is kept.
  void expect_abort(const RunResult& r, const std::string& output, const Bytes& input) const {
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exit_status, 113) << r.out << r.err;
    EXPECT_NE(r.out.find("Error Writing Output File\r\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Interrupted!"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("100%"), std::string::npos) << r.err;
    EXPECT_FALSE(file_exists(file(output)));
    EXPECT_EQ(read_file(file("scan.qmv")), input);
  }
};

}  // namespace

TEST_F(Qmvg4WriteFailure, AFailedMorvaneStripWriteAborts) {
  configure("1");
  const Bytes input = group4_oracle::qmv_file(random_bitmap(3000, 1500, 31));  // far more than 16 KB coded
  write_file(file("scan.qmv"), input);
  expect_abort(run_limited(16, "scan"), "scan.mg4", input);
}

TEST_F(Qmvg4WriteFailure, AFailedCalsStripWriteAborts) {
  configure("2");
  const Bytes input = group4_oracle::qmv_file(random_bitmap(3000, 1500, 32));
  write_file(file("scan.qmv"), input);
  expect_abort(run_limited(16, "scan"), "scan.gp4", input);
}
