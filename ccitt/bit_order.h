// Bit order within bytes. Data that store the first pixel of each byte in its least
// significant bit (TIFF FillOrder 2, some scanner formats) are reversed byte by byte before
// they are decoded, since every decoder here reads the most significant bit first.
#pragma once

#include <cstdint>
#include <span>

namespace ccitt {

// The byte with its eight bits in reverse order (bit 7 <-> bit 0, 6 <-> 1, ...).
std::uint8_t reversed_bits(std::uint8_t byte);

// Replaces every byte by its bit-reversed value.
void reverse_bit_order(std::span<std::uint8_t> bytes);

}  // namespace ccitt
