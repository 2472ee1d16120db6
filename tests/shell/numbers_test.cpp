/*
 * Checks that numbers are read from the longest fitting start of a text, 0 if there is none, and
 * that densities are sorted into usable and unusable. Some tests switch floating-point traps on,
 * so an operation that overflows or is invalid would kill the process with SIGFPE.
 */
#include "shell/numbers.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

TEST(Numbers, RealsStopAtTheFirstCharacterThatDoesNotFit) {
  struct Case { const char* text; double expected; };
  const Case cases[] = {
      {"300", 300.0}, {"  -2.5e2x", -250.0}, {"+.5", 0.5}, {"5.", 5.0}, {"1e", 1.0}, {"1e+", 1.0},
      {"", 0.0}, {"abc", 0.0}, {"inf", 0.0}, {"nan", 0.0}, {"0x10", 0.0}, {".", 0.0}, {"-", 0.0},
      {"12 34", 12.0}, {"1,5", 1.0},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::read_real(c.text), c.expected) << c.text;
}

TEST(Numbers, AnOverflowingRealIsInfiniteEvenWithTrapsOn) {
  // The trap mask belongs to the thread and outlasts the test, hence the fedisableexcept before
  // the results are checked.
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  double big = shell::read_real("1e999");
  double tiny = shell::read_real("1e-999");
  fedisableexcept(FE_ALL_EXCEPT);
  EXPECT_TRUE(std::isinf(big));
  EXPECT_EQ(tiny, 0.0);
}

TEST(Numbers, IntegersTakeNoPointOrExponentAndSaturate) {
  struct Case { const char* text; long long expected; };
  // Too many digits saturate at 10^15 in either direction. "2e3" gives 2, as reading stops at the
  // e.
  const Case cases[] = {
      {"90 degrees", 90}, {"-15", -15}, {" +80", 80}, {"1.9", 1}, {"2e3", 2}, {"", 0}, {"abc", 0},
      {"-", 0}, {"99999", 99999}, {"123456789012345678901234567890", 1000000000000000LL},
      {"-123456789012345678901234567890", -1000000000000000LL},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::read_integer(c.text), c.expected) << c.text;
}

TEST(Numbers, AUsableDensityDividesEveryPixelCountWithoutATrap) {
  using limits = std::numeric_limits<double>;
  struct Case { double density; bool usable; };
  const Case cases[] = {
      {300.0, true}, {1e-290, true}, {limits::max(), true}, {1e-299, false}, {1e-300, false},
      {limits::min(), false}, {limits::denorm_min(), false}, {1e-320, false}, {0.0, false}, {-0.0, false},
      {-300.0, false}, {-1.0, false}, {limits::infinity(), false}, {-limits::infinity(), false},
      {limits::quiet_NaN(), false}, {-limits::quiet_NaN(), false}, {limits::signaling_NaN(), false},
  };
  // With FE_INVALID trapped, even an ordered comparison such as < against a NaN raises SIGFPE, so
  // the NaN cases also check how the test for usability is made.
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  for (const Case& c : cases) {
    const bool usable = shell::is_usable_density(c.density);
    // Usable means the largest 32-bit count divided by it stays finite.
    if (usable) {
      // Divided only when usable, since the division could trap otherwise. 4294967295 / 1e-290 is
      // about 4.3e299 and finite; with 1e-299 it would be about 4.3e308, above the largest double
      // of about 1.8e308.
      EXPECT_TRUE(std::isfinite(4294967295.0 / c.density)) << c.density;
    }
    EXPECT_EQ(usable, c.usable) << c.density;
  }
  fedisableexcept(FE_ALL_EXCEPT);
}
