// A run over a damaged file and a good one, in either order, for a program of each driver
// edition: the run goes on past the failure, the exit status is that of the last conversion,
// and the good file's output is the one it gets when converted alone.
#include <gtest/gtest.h>

#include <cstdio>

#include "encoders.h"
#include "program_copy.h"
#include "reader_test.h"

using namespace reader_test;
using testing_support::file_exists;
using testing_support::ProgramCopy;
using testing_support::read_file;
using testing_support::RunResult;
using testing_support::write_file;

namespace {

struct MixedBatch {
  const char* program;
  std::string answers;  // the first start's menu answers
  const char* good;     // input names and the output names made from them
  const char* good_output;
  Bytes good_bytes;
  const char* bad;
  const char* bad_output;
  Bytes bad_bytes;
};

std::vector<MixedBatch> cases() {
  const Raster raster = make_raster("edges", 64, 12);
  const Bytes vidar = encode_vidar(raster);
  const Bytes eyestar = encode_eyestar(raster, {EyestarLines::mixed, false, 0});
  // 2 lines of 16 pixels, one run on the first; the bad one claims pairs that run backwards.
  const Bytes qmv = testing_support::from_hex("0002 0010 0001 0002 0005 0000");
  const Bytes bad_qmv = testing_support::from_hex("02bc 0032 0001 0003 0009 0002 0004 0004 0006 000a");
  return {
      {"vidqmv", testing_support::MenuAnswers{}.text(), "good.rle", "good.qmv", vidar, "bad.rle", "bad.qmv",
       Bytes(vidar.begin(), vidar.end() - 1)},
      {"eyeqmv", testing_support::MenuAnswers{}.text(), "good.img", "good.qmv", eyestar, "bad.img", "bad.qmv",
       Bytes(eyestar.begin(), eyestar.end() - 1)},
      {"qmvg4", testing_support::kQmvg4MorvaneAnswers, "good.qmv", "good.mg4", qmv, "bad.qmv", "bad.mg4", bad_qmv},
  };
}

}  // namespace

TEST(MixedBatchPrograms, TheExitStatusIsThatOfTheLastConversionAndTheGoodFileIsConverted) {
  for (const MixedBatch& c : cases()) {
    SCOPED_TRACE(c.program);
    const ProgramCopy prog(std::string("programs/") + c.program);
    ASSERT_EQ(prog.first_start(c.answers).exit_status, 2);
    write_file(prog.file(c.good), c.good_bytes);
    write_file(prog.file(c.bad), c.bad_bytes);

    const RunResult alone = prog.run({c.good});
    ASSERT_EQ(alone.exit_status, 0) << alone.out << alone.err;
    const Bytes expected = read_file(prog.file(c.good_output));
    std::remove(prog.file(c.good_output).c_str());
    const RunResult bad_alone = prog.run({c.bad});
    ASSERT_NE(bad_alone.exit_status, 0) << bad_alone.out << bad_alone.err;

    struct Order {
      std::vector<std::string> names;
      int exit_status;
    };
    const Order orders[] = {{{c.bad, c.good}, 0}, {{c.good, c.bad}, bad_alone.exit_status}};
    for (const Order& order : orders) {
      SCOPED_TRACE(order.names[0] + " " + order.names[1]);
      const RunResult r = prog.run(order.names);
      EXPECT_EQ(r.exit_status, order.exit_status) << r.out << r.err;
      EXPECT_NE(r.out.find(bad_alone.out), std::string::npos) << r.out;
      const bool converted = file_exists(prog.file(c.good_output));
      EXPECT_TRUE(converted) << r.out;
      if (converted) {
        EXPECT_EQ(read_file(prog.file(c.good_output)), expected);
      }
      EXPECT_FALSE(file_exists(prog.file(c.bad_output)));
      EXPECT_EQ(read_file(prog.file(c.bad)), c.bad_bytes);
      std::remove(prog.file(c.good_output).c_str());
    }
  }
}
