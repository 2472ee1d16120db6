// The run builder: a reader hands it the foreground runs of one line from left to right, as
// its decoder finds them, and the line sink writes them as one QMV line record.
//
// Guarantees, whatever the decoded data say: positions are 32-bit or wider, so no sum of
// counts wraps; runs are clipped at the width (a run that starts at or beyond it is dropped);
// empty runs are dropped; a run that touches or overlaps the one before it is joined to it.
// So the runs held are always well-formed: ascending, non-empty, separated by background,
// inside 0..width, and never more than (width + 1) / 2 of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace readers::common {

struct Run {
  std::uint32_t x0;  // first foreground column
  std::uint32_t x1;  // the column just behind the run
};

class RunBuilder {
 public:
  explicit RunBuilder(std::uint32_t width = 0) { set_width(width); }

  // Sets the line width (for formats that learn it from the data) and forgets the runs.
  void set_width(std::uint32_t width);
  std::uint32_t width() const { return width_; }

  // Forgets the runs of the previous line.
  void clear() { runs_.clear(); }

  // Adds the foreground run over columns x0 .. x1 - 1. Runs come in ascending order of x0.
  void add(std::uint64_t x0, std::uint64_t x1) {
    if (x1 > width_) x1 = width_;
    if (x0 >= x1) return;
    if (!runs_.empty() && x0 <= runs_.back().x1) {
      if (x1 > runs_.back().x1) runs_.back().x1 = static_cast<std::uint32_t>(x1);
      return;
    }
    runs_.push_back({static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(x1)});
  }

  // Adds the foreground pixels of `count` literal bytes whose first pixel is column `x`
  // (most significant bit first); `foreground_bit` is the bit value of a foreground pixel.
  // Pixels at or beyond the width are dropped.
  void add_bits(const std::uint8_t* bytes, std::size_t count, std::uint64_t x, int foreground_bit);

  // The runs held, left to right.
  const std::vector<Run>& runs() const { return runs_; }
  std::size_t run_count() const { return runs_.size(); }
  bool empty() const { return runs_.empty(); }

 private:
  std::uint32_t width_ = 0;
  std::vector<Run> runs_;
};

}  // namespace readers::common
