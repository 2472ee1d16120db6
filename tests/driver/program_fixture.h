// The steered test program on the shared end-to-end fixture: a copy of it in a temporary
// directory, configured and run with the actions of QMV_STEER.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_copy.h"

namespace driver_test {

using testing_support::MenuAnswers;
using testing_support::RunOptions;
using testing_support::RunResult;

// The raster the steered converter writes when it creates its output: 1 line of 8 pixels, empty.
inline const testing_support::Bytes kSteeredRaster = {0x00, 0x01, 0x00, 0x08, 0x00, 0x00};

class SteeredProgram : public testing_support::ProgramCopy {
 public:
  SteeredProgram() : ProgramCopy("tests/driver/steer_program", "prog") {}

  // A run with the converter's actions `steer`.
  RunResult run_steered(const std::string& steer, const std::vector<std::string>& args,
                        RunOptions options = {}) const {
    options.env.push_back("QMV_STEER=" + steer);
    return run(args, options);
  }

  // The first start through the standard menu, with the converter's actions `steer`.
  RunResult configure(const MenuAnswers& answers = {}, const std::string& steer = "") const {
    RunOptions options;
    options.env.push_back("QMV_STEER=" + steer);
    return first_start(answers.text(), options);
  }
};

// Configures `prog` with the defaults but `output_format`; the first start ends with status 2.
inline void configure_output_format(const SteeredProgram& prog, const std::string& output_format) {
  MenuAnswers answers;
  answers.output_format = output_format;
  ASSERT_EQ(prog.configure(answers).exit_status, 2);
}

}  // namespace driver_test
