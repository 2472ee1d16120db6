// A line record made straight from the foreground runs a decoder finds left to right, for
// the decoders where every run costs: the runs are treated as the run builder treats them
// (clipped at the width, empty runs dropped, a run that touches or overlaps the one before
// joined to it) and stored at once as the record's big-endian words, mirrored against the
// output's width and rightmost first, ready for LineSink::write_record. The storage for the
// most runs a line can have is allocated once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/endian.h"
#include "shell/status.h"

namespace readers::common {

class RecordBuilder {
 public:
  // Runs clipped at `clip_width`, mirrored against `mirror_width` (the sink's width, at least
  // `clip_width`). ERR_NO_MEMORY when the storage cannot be had; call before any add.
  [[nodiscard]] shell::Status allocate(std::uint32_t clip_width, std::uint32_t mirror_width);

  // Forgets the runs of the previous line.
  void clear() {
    first_ = words_.size();
    last_x1_ = NO_RUN;
  }

  // Adds the foreground run over columns x0 .. x1 - 1. Runs come in ascending order of x0.
  void add(std::uint64_t x0, std::uint64_t x1) {
    if (x1 > clip_) x1 = clip_;
    if (x0 >= x1) return;
    if (last_x1_ != NO_RUN && x0 <= last_x1_) {
      if (x1 > last_x1_) {
        last_x1_ = x1;
        put(first_, mirror_ - x1);  // the joined run's left end, mirrored
      }
      return;
    }
    first_ -= 2;
    put(first_, mirror_ - x1);
    put(first_ + 1, mirror_ - x0);
    last_x1_ = x1;
  }

  // The record of the runs added since clear(): the run count, then the pairs.
  std::span<const std::uint16_t> record() {
    const std::size_t pairs = (words_.size() - first_) / 2;
    put(first_ - 1, pairs);
    return std::span<const std::uint16_t>(words_).subspan(first_ - 1);
  }

 private:
  static constexpr std::uint64_t NO_RUN = ~std::uint64_t{0};

  void put(std::size_t index, std::uint64_t value) {
    platform::put_be16(reinterpret_cast<std::uint8_t*>(&words_[index]), static_cast<std::uint16_t>(value));
  }

  std::vector<std::uint16_t> words_;  // the count word's room, then the pairs, filled from the end
  std::size_t first_ = 0;             // the first word of the pairs held
  std::uint64_t clip_ = 0;
  std::uint64_t mirror_ = 0;
  std::uint64_t last_x1_ = NO_RUN;    // the right end of the rightmost run so far
};

}  // namespace readers::common
