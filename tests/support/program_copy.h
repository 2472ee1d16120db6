// The end-to-end fixture of the test suites: a copy of a built program in a temporary
// directory (configuring rewrites the program file, so every test works on its own copy),
// its first start with scripted menu answers, and runs of it there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "test_support.h"

namespace testing_support {

// Answers for the standard menu in order: output directory, output format, skip factor,
// speckle limit, rotation, image mode, colour, X, Y, scale, density. An empty answer keeps
// the default; the density has none, so it is 300 unless a test says otherwise.
struct MenuAnswers {
  std::string output_dir, output_format, skip, speckle, rotation, mode, color, x, y, scale;
  std::string density = "300";
  std::string text() const {
    return output_dir + "\n" + output_format + "\n" + skip + "\n" + speckle + "\n" + rotation + "\n" + mode +
           "\n" + color + "\n" + x + "\n" + y + "\n" + scale + "\n" + density + "\n";
  }
};

// Menu answers of the programs whose menus are not the standard one, keeping every default
// and giving the density 300. qmvg4 for Morvane Group 4 output: output directory, output
// kind 1, the placement settings, density; for CALS output: output directory, output kind 2,
// rotation, density.
inline const std::string kQmvg4MorvaneAnswers = "\n1\n\n\n\n\n\n\n\n\n300\n";
inline const std::string kQmvg4CalsAnswers = "\n2\n\n300\n";
// qmvup: skip factor, speckle limit, rotation, image mode, colour, X, Y, scale, density.
inline const std::string kQmvupAnswers = "\n\n\n\n\n\n\n\n300\n";

class ProgramCopy {
 public:
  // A copy of the program at `built` (a path in the build tree, e.g. "programs/qmvg4") in a
  // fresh temporary directory, under `name` (its own file name when empty).
  explicit ProgramCopy(const std::string& built, const std::string& name = "");
  // A copy of the program at `built`, under its own name, in the directory of `beside`; the
  // directory stays until the last copy in it is gone.
  ProgramCopy(const std::string& built, const ProgramCopy& beside);

  const std::string& path() const { return program_; }
  const std::string& dir() const { return dir_->path(); }
  std::string file(const std::string& name) const { return dir_->file(name); }

  // Runs the copy with `args`; in its directory unless `options` name another.
  RunResult run(const std::vector<std::string>& args, RunOptions options = {}) const;

  // The first start of the unconfigured copy on a name that matches nothing: the return key,
  // then `answers` for the menu. A completed menu ends the run with status 2.
  RunResult first_start(const std::string& answers, RunOptions options = {}) const;
  // The first start through the standard menu.
  RunResult configure(const MenuAnswers& answers = {}) const { return first_start(answers.text()); }

 private:
  std::shared_ptr<TempDir> dir_;
  std::string program_;
};

}  // namespace testing_support
