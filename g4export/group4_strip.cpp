/*
 * Turns the coder's line number within a strip into a percentage of the whole image, and ends the
 * run when the coder fails.
 */
#include "g4export/group4_strip.h"

#include "shell/handlers.h"
#include "shell/message_ids.h"
#include "shell/messages.h"
#include "shell/report.h"

namespace g4export {

void StripProgress::operator()(std::uint32_t line_index) {
  if (line_index % 50 != 0 || state_.total_lines == 0) return;
  std::uint32_t strips_before = state_.current_strip > 0 ? state_.current_strip - 1u : 0u;
  std::uint32_t done = strips_before * state_.lines_per_strip + line_index;
  int percent = static_cast<int>(done * 100.0 / state_.total_lines);
  if (percent != last_shown_) {
    shell::print_message(shell::Stream::err, shell::MSG_PERCENT_DONE, {percent});
    last_shown_ = percent;
  }
}

void fail_group4_coder(shell::Status status) {
  shell::report_error(status);
  shell::abort_conversion();
}

}  // namespace g4export
