// The run builder: decoders hand it the foreground runs of a line from left to right, as
// they find them, and it writes one well-formed QMV line record through the word file. Runs
// are clipped to the line, empty runs are dropped and runs that touch or overlap are joined,
// so every record it writes keeps 0 <= first < second <= width with a background pixel
// between runs, whatever the coded data said.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/status.h"

namespace ccitt {

class LineRunBuilder {
 public:
  explicit LineRunBuilder(std::uint16_t width) : width_(width) {}

  std::uint16_t width() const { return width_; }

  // Forgets the runs of the previous line.
  void clear() { runs_.clear(); }

  // Adds the run over columns x0 .. x1 - 1 (x1 exclusive). Runs must come in ascending order
  // of x0; a run that starts before the end of the previous one is joined to it.
  void add(std::uint64_t x0, std::uint64_t x1) {
    if (x1 > width_) x1 = width_;
    if (x0 >= x1) return;
    if (!runs_.empty() && x0 <= runs_.back().x1) {
      if (x1 > runs_.back().x1) runs_.back().x1 = static_cast<std::uint16_t>(x1);
      return;
    }
    runs_.push_back({static_cast<std::uint16_t>(x0), static_cast<std::uint16_t>(x1)});
  }

  std::size_t run_count() const { return runs_.size(); }

  // Writes the runs held as one line record into the word file `slot` (rightmost run first,
  // as (width - x1, width - x0)) and clears them. The status of the word file.
  shell::Status write_line(int slot);

 private:
  struct Run {
    std::uint16_t x0, x1;
  };
  std::uint16_t width_;
  std::vector<Run> runs_;
};

}  // namespace ccitt
