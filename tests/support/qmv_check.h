// The one strict reader of QMV rasters in the tests: the header, exactly `lines` line records,
// every record well-formed (pairs in range, never empty, never touching, rightmost run first),
// and nothing behind them unless a QMV 2 trailer is allowed. Each rule of a record is checked
// here and nowhere else; the raster, runs and pixels the tests compare are read through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "raster.h"

namespace testing_support {

enum class QmvTail {
  none,      // the raster ends the file (what a reader writes)
  trailer,   // blocks and a QMV 2 trailer may follow the raster
  any,       // whatever follows the raster is not looked at
};

struct QmvShape {
  std::uint16_t lines = 0;
  std::uint16_t width = 0;
  std::size_t raster_bytes = 0;  // header and records
  std::size_t runs = 0;          // pairs in all records
};

// The pairs of one record as stored: (first, second), measured from the right edge.
using QmvPairs = std::vector<std::pair<unsigned, unsigned>>;

// Checks the record of a line `width` wide at `bytes[at]` and moves `at` past it. Empty when it
// is well-formed, else the fault (with `at` somewhere inside the record). `pairs`, when given,
// receives the record's pairs.
std::string check_record(std::span<const std::uint8_t> bytes, std::size_t& at, unsigned width,
                         QmvPairs* pairs = nullptr);

// Called with each well-formed record in turn: its line and its pairs.
using QmvRecordVisitor = std::function<void(unsigned line, const QmvPairs& pairs)>;

// Empty when `bytes` hold a well-formed QMV raster (with `tail` behind it); else the first
// fault found. `shape`, when given, receives what was read.
std::string check_qmv(std::span<const std::uint8_t> bytes, QmvTail tail, QmvShape* shape = nullptr,
                      const QmvRecordVisitor& visit = {});

// Empty when `bytes` end in a QMV 2 trailer in host order whose entries all lie in front of
// it and whose raster entry (if any) starts at 0; `raster_bytes` bytes precede the blocks.
std::string check_qmv2_trailer(std::span<const std::uint8_t> bytes, std::size_t raster_bytes);

// check_qmv over the file `path`.
std::string check_qmv_file(const std::string& path, QmvTail tail, QmvShape* shape = nullptr);

// A QMV raster read back into pixels. `ok` is false (with `problem` set) when check_qmv finds
// a fault, or when the raster holds more than `max_pixels` pixels.
struct QmvRead {
  bool ok = false;
  std::string problem;
  int header_lines = 0;
  int header_width = 0;
  int records = 0;
  Raster raster;
};
QmvRead read_qmv(std::span<const std::uint8_t> bytes, QmvTail tail = QmvTail::none,
                 std::size_t max_pixels = std::numeric_limits<std::size_t>::max());

// The runs of a row as the pairs a writer stores, rightmost run first.
QmvPairs row_pairs(const Row& row);

}  // namespace testing_support
