// A strict reader of QMV rasters for the hostile-input checks: the header, exactly `lines`
// line records, every record well-formed (pairs in range, never empty, never touching,
// rightmost run first), and nothing behind them unless a QMV 2 trailer is allowed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hostile {

enum class QmvTail {
  none,      // the raster ends the file (what a reader writes)
  trailer,   // blocks and a QMV 2 trailer may follow the raster
};

struct QmvShape {
  std::uint16_t lines = 0;
  std::uint16_t width = 0;
  std::size_t raster_bytes = 0;  // header and records
  std::size_t runs = 0;          // pairs in all records
};

// Empty when `bytes` hold a well-formed QMV raster (with `tail` behind it); else the first
// fault found. `shape`, when given, receives what was read.
std::string check_qmv(std::span<const std::uint8_t> bytes, QmvTail tail, QmvShape* shape = nullptr);

// Empty when `bytes` end in a QMV 2 trailer in host order whose entries all lie in front of
// it and whose raster entry (if any) starts at 0; `raster_bytes` bytes precede the blocks.
std::string check_qmv2_trailer(std::span<const std::uint8_t> bytes, std::size_t raster_bytes);

// The pixels of a well-formed QMV raster at the start of `bytes`, one byte per pixel (1 for
// foreground), rows top first; nothing when the records are not all there and well-formed.
struct QmvPixels {
  std::uint16_t lines = 0;
  std::uint16_t width = 0;
  std::vector<std::uint8_t> pixels;
};
std::optional<QmvPixels> qmv_pixels(std::span<const std::uint8_t> bytes);

// check_qmv over the file `path`.
std::string check_qmv_file(const std::string& path, QmvTail tail, QmvShape* shape = nullptr);

}  // namespace hostile
