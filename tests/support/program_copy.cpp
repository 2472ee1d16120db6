/*
 * Copies built programs into a temporary directory whose ownership the copies share, and runs each
 * copy there through run_program.
 */
#include "program_copy.h"

namespace testing_support {

// The initialisers rely on dir_ being declared before program_: the directory has to exist before
// the program is copied into it.
ProgramCopy::ProgramCopy(const std::string& built, const std::string& name)
    : dir_(std::make_shared<TempDir>()), program_(copy_program(built_program(built), dir_->path(), name)) {}

ProgramCopy::ProgramCopy(const std::string& built, const ProgramCopy& beside)
    : dir_(beside.dir_), program_(copy_program(built_program(built), dir_->path())) {}

RunResult ProgramCopy::run(const std::vector<std::string>& args, RunOptions options) const {
  if (options.cwd.empty()) options.cwd = dir_->path();
  return run_program(program_, args, options);
}

RunResult ProgramCopy::first_start(const std::string& answers, RunOptions options) const {
  options.stdin_text = "\n" + answers;
  return run({"nothing-to-find.xyz"}, options);
}

}  // namespace testing_support
