#include "readers/common/progress.h"

#include "platform/console.h"
#include "shell/message_ids.h"
#include "shell/messages.h"

namespace readers::common {

// A Modified Huffman image of one-line strips shows 0 and 100 for each strip: the texts are
// formatted once per meter.
void ProgressMeter::hold_percent(int whole) {
  if (whole < 0 || whole >= static_cast<int>(texts_.size())) {
    platform::hold_stderr(shell::format_text(shell::message_text(shell::MSG_PERCENT_DONE), {whole}));
    return;
  }
  std::string& text = texts_[static_cast<std::size_t>(whole)];
  if (text.empty()) text = shell::format_text(shell::message_text(shell::MSG_PERCENT_DONE), {whole});
  platform::hold_stderr(text);
}

ProgressMeter::~ProgressMeter() { platform::flush_held_stderr(); }

void ProgressMeter::restart(double total) {
  total_ = total;
  last_ = 0;
  hold_percent(0);
}

void ProgressMeter::show(double done) {
  if (!(total_ > 0.0) || !(done >= 0.0)) return;
  double percent = rule_ == PercentRule::ratio_first ? done / total_ * 100.0 : done * 100.0 / total_;
  if (percent > 1e6) percent = 1e6;  // far beyond any real count; keeps the conversion to int defined
  const int whole = static_cast<int>(percent);
  if (whole <= last_) return;
  last_ = whole;
  hold_percent(whole);
}

void ProgressMeter::show_done() { shell::print_message(shell::Stream::err, shell::MSG_ALL_DONE); }

}  // namespace readers::common
