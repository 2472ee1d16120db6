#include "ccitt/group4_bit_writer.h"

#include <algorithm>
#include <new>

#include "ccitt/bit_order.h"

namespace ccitt {
namespace {

// Room behind a full buffer for the bytes of the final flush.
constexpr std::size_t kFlushRoom = 8;

}  // namespace

Group4BitWriter::Group4BitWriter(Group4Output& output, Group4BitOrder order,
                                 const Group4CodeTables& tables)
    : output_(&output), order_(order), tables_(&tables) {
  buffer_.reset(new (std::nothrow) std::uint8_t[GROUP4_BUFFER_BYTES + kFlushRoom]);
  if (!buffer_) fail(shell::ERR_NO_MEMORY);
}

void Group4BitWriter::init_bit_buffer() {
  filled_ = 0;
  accumulator_ = 0;
  held_bits_ = 0;
}

void Group4BitWriter::put_code(const CodeTable& table, std::int32_t value) {
  const PackedCode* code = table.find(value);
  if (code == nullptr) {
    fail(shell::ERR_CODE_CONFLICT);
    return;
  }
  put(*code);
}

void Group4BitWriter::put_run(std::int32_t length, int colour) {
  const CodeTable& table = colour == 0 ? tables_->white : tables_->black;
  if (length < 0) {
    fail(shell::ERR_CODE_CONFLICT);
    return;
  }
  while (length > 63) {
    std::int32_t makeup = std::min(length / 64 * 64, MAX_MAKEUP_RUN);
    put(table.at_slot(code_slot(makeup)));
    length -= makeup;
  }
  put(table.at_slot(length));
}

void Group4BitWriter::spill_word() {
  if (status_ != shell::ERR_NONE) {  // nothing more is written; the bits are dropped
    accumulator_ = 0;
    held_bits_ = 0;
    return;
  }
  std::uint32_t word = static_cast<std::uint32_t>(accumulator_ >> 32);
  std::uint8_t* p = buffer_.get() + filled_;
  p[0] = static_cast<std::uint8_t>(word >> 24);
  p[1] = static_cast<std::uint8_t>(word >> 16);
  p[2] = static_cast<std::uint8_t>(word >> 8);
  p[3] = static_cast<std::uint8_t>(word);
  filled_ += 4;
  accumulator_ <<= 32;
  held_bits_ -= 32;
  if (filled_ == GROUP4_BUFFER_BYTES) {
    write_bytes(filled_);
    filled_ = 0;
  }
}

void Group4BitWriter::flush_bit_buffer() {
  if (status_ != shell::ERR_NONE) {
    init_bit_buffer();
    return;
  }
  // The held bits, the byte in progress completed with zeros; a byte boundary gets one more
  // zero byte, so the count is always held / 8 + 1.
  std::size_t tail = held_bits_ / 8 + 1;
  for (std::size_t i = 0; i < tail; ++i) {
    buffer_[filled_ + i] = static_cast<std::uint8_t>(accumulator_ >> (56 - 8 * i));
  }
  write_bytes(filled_ + tail);
  init_bit_buffer();
}

void Group4BitWriter::write_bytes(std::size_t count) {
  if (order_ == Group4BitOrder::lsb_first) reverse_bit_order({buffer_.get(), count});
  if (!output_->write_all(buffer_.get(), count)) fail(shell::ERR_WRITE_FAILED);
}

}  // namespace ccitt
