#include "readers/common/progress.h"

#include "shell/message_ids.h"
#include "shell/messages.h"

namespace readers::common {

void ProgressMeter::show(double done) {
  if (!(total_ > 0.0) || !(done >= 0.0)) return;
  double percent = rule_ == PercentRule::ratio_first ? done / total_ * 100.0 : done * 100.0 / total_;
  if (percent > 1e6) percent = 1e6;  // far beyond any real count; keeps the conversion to int defined
  const int whole = static_cast<int>(percent);
  if (whole <= last_) return;
  last_ = whole;
  shell::print_message(shell::Stream::err, shell::MSG_PERCENT_DONE, {whole});
}

void ProgressMeter::show_done() { shell::print_message(shell::Stream::err, shell::MSG_ALL_DONE); }

}  // namespace readers::common
