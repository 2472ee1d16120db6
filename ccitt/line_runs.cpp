/*
 * Writes the collected runs last to first with mirrored positions: at width 100, columns 10 to 19
 * go out as (80, 90).
 */
#include "ccitt/line_runs.h"

#include "qmv/word_file.h"

namespace ccitt {

shell::Status LineRunBuilder::write_line(int slot) {
  shell::Status status = qmv::qmv_begin_line(slot, static_cast<std::uint32_t>(runs_.size()));
  for (auto run = runs_.rbegin(); status == shell::ERR_NONE && run != runs_.rend(); ++run) {
    status = qmv::qmv_add_run(slot, static_cast<std::uint16_t>(width_ - run->x1),
                              static_cast<std::uint16_t>(width_ - run->x0));
  }
  // The line is ended and the runs are dropped even after a failure.
  qmv::qmv_end_line(slot, false);
  runs_.clear();
  return status;
}

}  // namespace ccitt
