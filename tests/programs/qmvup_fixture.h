// The fixture of the qmvup suites: a copy of the program after its first start (every
// default, density 300), with an empty directory maps/ beside it.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "program_copy.h"

namespace qmvup_test {

using testing_support::RunOptions;
using testing_support::RunResult;

class QmvupProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkdir(file("maps").c_str(), 0755), 0);
    const RunResult first = prog_.first_start(testing_support::kQmvupAnswers);
    ASSERT_EQ(first.exit_status, 2) << first.err;
    ASSERT_NE(first.err.find("Please enter desired defaults for the following:\r\n\r\nSkip Factor <-1>: "),
              std::string::npos);
  }

  RunResult run(const std::vector<std::string>& args, RunOptions options = {}) const {
    return prog_.run(args, options);
  }
  std::string file(const std::string& name) const { return prog_.file(name); }

  const testing_support::ProgramCopy prog_{"programs/qmvup"};
};

}  // namespace qmvup_test
