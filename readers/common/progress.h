// The progress meter of a conversion: "\r%3d%% Done... " (message 49) on standard error each
// time the whole percentage done passes the last one shown, and "\r100%% Done...\r\n"
// (message 56) at the end. A total of 0 (or less) shows no percentage, so nothing divides
// by zero; percentages are held to a printable range, so no conversion can trap.
// The percentages are gathered into fewer writes (platform::hold_stderr); all of them are out
// when the meter goes away.
#pragma once

#include <array>
#include <string>

namespace readers::common {

// The order in which a reader computes the percentage in double precision; the two differ
// in the last bit for some counts, and so in which whole percentages are shown.
enum class PercentRule {
  product_first,  // done * 100 / total
  ratio_first,    // (done / total) * 100
};

class ProgressMeter {
 public:
  explicit ProgressMeter(double total, PercentRule rule = PercentRule::product_first)
      : total_(total), rule_(rule) {}
  ~ProgressMeter();
  ProgressMeter(const ProgressMeter&) = delete;
  ProgressMeter& operator=(const ProgressMeter&) = delete;

  // Starts again from 0 with a new total, and shows 0 (each strip of a Modified Huffman
  // image shows its own progress).
  void restart(double total);

  // Shows the percentage of `done` when it is above the last one shown (0 at the start).
  void show(double done);

  // Message 56.
  static void show_done();

 private:
  void hold_percent(int whole);

  double total_;
  PercentRule rule_;
  int last_ = 0;
  std::array<std::string, 101> texts_;  // the texts of 0..100 once formatted

};

}  // namespace readers::common
