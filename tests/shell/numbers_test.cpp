/*
 * Checks the two number readers, which skip leading blanks, take the longest prefix that forms a
 * number and return 0 when there is none.
 */
#include "shell/numbers.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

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
  // With these traps on, an overflow inside read_real would raise SIGFPE and end the test run, so
  // the infinity has to be produced without one. They are switched off again before the checks.
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  double big = shell::read_real("1e999");
  double tiny = shell::read_real("1e-999");
  fedisableexcept(FE_ALL_EXCEPT);
  EXPECT_TRUE(std::isinf(big));
  EXPECT_EQ(tiny, 0.0);
}

TEST(Numbers, IntegersTakeNoPointOrExponentAndSaturate) {
  struct Case { const char* text; long long expected; };
  // Values beyond 10^15 in either direction are held at that bound.
  const Case cases[] = {
      {"90 degrees", 90}, {"-15", -15}, {" +80", 80}, {"1.9", 1}, {"2e3", 2}, {"", 0}, {"abc", 0},
      {"-", 0}, {"99999", 99999}, {"123456789012345678901234567890", 1000000000000000LL},
      {"-123456789012345678901234567890", -1000000000000000LL},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::read_integer(c.text), c.expected) << c.text;
}
