#include "shell/numbers.h"

#include <bit>
#include <cctype>
#include <cfenv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace shell {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Scans the number at the start of `text`; returns where it ends (0 when there is none).
std::size_t scan_number(std::string_view text, bool real) {
  std::size_t i = 0;
  while (i < text.size() && is_space(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  if (real && i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so ".5" and "5." are numbers but "."
  // is not.
  if (digits == 0) return 0;
  if (real && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // The exponent counts only when a digit follows, so j looks ahead while i stays: "2e+" ends
    // after the 2, but "2e+3" is taken whole.
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && is_digit(text[j])) {
      while (j < text.size() && is_digit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

// The smallest density accepted: 2^32 divided by it is just below the largest double.
constexpr double SMALLEST_DENSITY = 4294967296.0 / std::numeric_limits<double>::max();

}  // namespace

std::size_t real_prefix_length(std::string_view text) { return scan_number(text, true); }

double read_real(std::string_view text) {
  std::size_t end = scan_number(text, true);
  if (end == 0) return 0.0;
  std::string digits(text.substr(0, end));
  std::fenv_t env;
  std::feholdexcept(&env);
  double value = std::strtod(digits.c_str(), nullptr);
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetenv(&env);
  return value;
}

long long read_integer(std::string_view text) {
  constexpr long long limit = 1000000000000000LL;
  std::size_t end = scan_number(text, false);
  long long value = 0;
  bool negative = false;
  for (std::size_t i = 0; i < end; ++i) {
    char c = text[i];
    if (c == '-') negative = true;
    if (!is_digit(c)) continue;
    // Below the limit, value is at most 999999999999999, so ten times it plus a digit stays under
    // 10^16 and cannot overflow. Once the limit is reached, further digits are dropped.
    if (value < limit) value = value * 10 + (c - '0');
  }
  if (value > limit) value = limit;
  return negative ? -value : value;
}

bool is_usable_density(double density) {
  // Positive doubles order as their bits; infinities and NaNs lie above the bits of the
  // largest finite value, negative numbers (sign bit set) above all of them.
  const auto bits = std::bit_cast<std::uint64_t>(density);
  return bits >= std::bit_cast<std::uint64_t>(SMALLEST_DENSITY) &&
         bits <= std::bit_cast<std::uint64_t>(std::numeric_limits<double>::max());
}

}  // namespace shell
