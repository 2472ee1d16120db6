// A copy of the steered test program in a temporary directory, with helpers to configure it
// and to run it there.
#pragma once

#include <string>
#include <vector>

#include "test_support.h"

namespace driver_test {

using testing_support::RunOptions;
using testing_support::RunResult;

// Answers for the standard menu in order: output directory, output format, skip factor,
// speckle limit, rotation, image mode, colour, X, Y, scale, density.
struct MenuAnswers {
  std::string output_dir, output_format, skip, speckle, rotation, mode, color, x, y, scale;
  std::string density = "300";
  std::string text() const {
    return output_dir + "\n" + output_format + "\n" + skip + "\n" + speckle + "\n" + rotation + "\n" + mode +
           "\n" + color + "\n" + x + "\n" + y + "\n" + scale + "\n" + density + "\n";
  }
};

class ProgramCopy {
 public:
  explicit ProgramCopy(const std::string& built = "tests/driver/steer_program", const std::string& name = "prog")
      : program_(testing_support::copy_program(testing_support::built_program(built), dir_.path(), name)) {}

  const std::string& path() const { return program_; }
  std::string file(const std::string& name) const { return dir_.file(name); }
  const std::string& dir() const { return dir_.path(); }

  RunResult run(const std::vector<std::string>& args, RunOptions options = {}) const {
    if (options.cwd.empty()) options.cwd = dir_.path();
    return testing_support::run_program(program_, args, options);
  }
  RunResult run_steered(const std::string& steer, const std::vector<std::string>& args,
                        RunOptions options = {}) const {
    options.env.push_back("QMV_STEER=" + steer);
    return run(args, options);
  }

  // First start: the return key, then the menu answers.
  RunResult configure(const MenuAnswers& answers = {}, const std::string& steer = "") const {
    RunOptions options;
    options.stdin_text = "\n" + answers.text();
    options.env.push_back("QMV_STEER=" + steer);
    return run({"nothing-to-find.xyz"}, options);
  }

 private:
  testing_support::TempDir dir_;
  std::string program_;
};

}  // namespace driver_test
