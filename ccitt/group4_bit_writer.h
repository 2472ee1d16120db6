// The Group 4 bit writer: packs run-length and mode codes into bytes through a 64-bit
// accumulator and writes them to the output in blocks. Morvane Group 4 strips get the first
// code bit in the least significant bit of each byte, CALS data in the most significant.
//
// A failure (no memory for the buffer, a value without a code, a short write) is kept as the
// writer's status; from then on nothing more is written, and the caller decides what the
// failure means to the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "ccitt/group4_codes.h"
#include "shell/status.h"

namespace ccitt {

enum class Group4BitOrder {
  lsb_first,  // Morvane Group 4 strips
  msb_first,  // CALS Type 1 data
};

inline constexpr std::size_t GROUP4_BUFFER_BYTES = 24576;

// Where the coder's bytes go: the caller's file, or memory.
class Group4Output {
 public:
  // Stores all `count` bytes; false when fewer were stored.
  virtual bool write_all(const std::uint8_t* bytes, std::size_t count) = 0;

 protected:
  ~Group4Output() = default;
};

class Group4BitWriter {
 public:
  // ERR_NO_MEMORY as the status when the buffer cannot be had.
  Group4BitWriter(Group4Output& output, Group4BitOrder order, const Group4CodeTables& tables);
  Group4BitWriter(const Group4BitWriter&) = delete;
  Group4BitWriter& operator=(const Group4BitWriter&) = delete;

  const Group4CodeTables& tables() const { return *tables_; }

  // 0, or the first failure: ERR_NO_MEMORY, ERR_CODE_CONFLICT or ERR_WRITE_FAILED.
  [[nodiscard]] shell::Status status() const { return status_; }

  // Empties the buffer: the next code starts on a byte boundary of the output.
  void init_bit_buffer();

  // Appends the code of `value` from `table`; a value without a code is ERR_CODE_CONFLICT.
  void put_code(const CodeTable& table, std::int32_t value);

  // Appends a run of `length` pixels of colour 0 (white) or 1 (black): make-up codes of at
  // most 2560 while more than 63 remain, then the terminating code of the rest.
  void put_run(std::int32_t length, int colour);

  // Appends EOFB, two EOL codes.
  void put_eofb() { put_bits(0x001001, 24); }

  // Writes everything put since the last flush: the byte in progress is completed with zero
  // bits, and when the codes end on a byte boundary one zero byte follows. A short write is
  // ERR_WRITE_FAILED.
  void flush_bit_buffer();

  // Appends the `length` (1..32) low bits of `bits`, most significant first.
  void put_bits(std::uint32_t bits, std::uint32_t length) {
    accumulator_ |= static_cast<std::uint64_t>(bits) << (64 - held_bits_ - length);
    held_bits_ += length;
    if (held_bits_ >= 32) spill_word();
  }
  void put(const PackedCode& code) { put_bits(code.bits, code.length); }

 private:
  void spill_word();
  void write_bytes(std::size_t count);

  void fail(shell::Status status) {
    if (status_ == shell::ERR_NONE) status_ = status;
  }

  Group4Output* output_;
  Group4BitOrder order_;
  const Group4CodeTables* tables_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t filled_ = 0;        // whole bytes in buffer_
  std::uint64_t accumulator_ = 0;  // pending bits, left-aligned
  std::uint32_t held_bits_ = 0;    // 0..31 between calls
  shell::Status status_ = shell::ERR_NONE;
};

}  // namespace ccitt
