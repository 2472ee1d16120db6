// Numbers typed on the command line, in the menu and in text files, read by our own rules:
// leading white space, an optional sign, digits (for reals a decimal point and an exponent);
// reading stops at the first character that does not fit and no number reads as 0. So "inf",
// "nan" and "0x10" read as 0. Floating-point traps are held off while reading, so an overflow
// gives an infinite value for the caller to refuse instead of ending the run.
#pragma once

#include <string_view>

namespace shell {

// A real value; may be infinite when the digits overflow a double.
double read_real(std::string_view text);

// An integer value, saturated at +-1e15 so that any range check on it is safe.
long long read_integer(std::string_view text);

// Number of characters of `text` that read_real would consume (0 when no number).
std::size_t real_prefix_length(std::string_view text);

// True when `density` may divide a pixel count: positive, finite and large enough that any
// 32-bit count divided by it is finite (a subnormal or tiny value would overflow). Decided on
// the bits, so that a NaN from a damaged program file raises no trap either.
bool is_usable_density(double density);

}  // namespace shell
