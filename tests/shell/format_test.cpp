/*
 * Checks a printf-like formatter that receives its arguments as typed values, so that a
 * placeholder and its argument can be compared before anything is printed. Tables of format,
 * arguments and expected text go through format_text, first with fitting arguments, then with
 * wrong or absent ones; extreme sizes and raw bytes follow. placeholders_match comes last and
 * compares two texts by the kinds of argument they would take.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "shell/catalog.h"
#include "shell/messages.h"

using shell::format_text;
using shell::MsgArg;

namespace {

// An initializer_list does not own its elements. The rows are built in place in a local array,
// which keeps their elements alive as long as the array; a Case copied out of it would not.
struct Case {
  std::string_view format;
  std::initializer_list<MsgArg> args;
  std::string expected;
};

}  // namespace

TEST(Format, ConversionsAsPrintfWouldMakeThem) {
  // Length modifiers cut a value as C would: %hd makes 70000 - 65536 = 4464, %hhd makes 300 - 256
  // = 44, and plain %d keeps the low 32 bits of 5000000000, which are 705032704.
  const Case cases[] = {
      {"%d", {42}, "42"},
      {"[%5d|%-5d|%05d]", {42, 42, -42}, "[   42|42   |-0042]"},
      {"%+d % d %i", {5, 5, -3}, "+5  5 -3"},
      {"%.3d", {7}, "007"},
      {"\r%3d%% Done... ", {7}, "\r  7% Done... "},
      {"%hd %hd %hhd", {70000, 40000, 300}, "4464 -25536 44"},
      {"%u %hu", {-1, -1}, "4294967295 65535"},
      {"%d %ld %lu", {5000000000LL, 5000000000LL, -1L}, "705032704 5000000000 18446744073709551615"},
      {"%u", {4294967295u}, "4294967295"},
      {"%x %X %#o", {255, 255, 8}, "ff FF 010"},
      {"%c%c%c", {'A', 66, 0x143}, "ABC"},  // one byte each
      {"[%3c]", {'A'}, "[  A]"},
      {"[%s|%5s|%-5s|%.2s]", {"abc", "abc", "abc", "abc"}, "[abc|  abc|abc  |ab]"},
      {"%s", {"100%d"}, "100%d"},  // arguments are never formats
      {"%lf %lg %lg", {1.5, 300.0, 0.1}, "1.500000 300 0.1"},
      {"%e [%8.3f]", {1234.5, 3.14159}, "1.234500e+03 [   3.142]"},
      {"File Compressed to %lg%% of its original size.", {50.0}, "File Compressed to 50% of its original size."},
      {"100%% Done", {}, "100% Done"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_text(c.format, c.args), c.expected) << c.format;
}

TEST(Format, HostileTextsAndArgumentsPrintNothingUnsafe) {
  // An argument of the wrong kind prints nothing but is used up: in "[%d|%f]" the 1.5 is gone
  // after %d, so %f meets the 3.
  const Case cases[] = {
      {"[%s]", {5}, "[]"},           // number for a string
      {"[%d]", {"x"}, "[]"},         // string for a number
      {"[%d|%f]", {1.5, 3}, "[|]"},  // real for an integer, integer for a real
      {"[%c]", {"x"}, "[]"},
      {"a%db", {}, "ab"},            // no argument left
      {"%s and %s", {"one"}, "one and "},
      {"x", {1, 2}, "x"},            // extra arguments are ignored
      {"%n%d", {5}, "%n5"},          // unknown conversions stand as they are, taking nothing
      {"%p %q %Lf", {1}, "%p %q %Lf"},
      {"abc%", {}, "abc%"},
      {"%-08.", {1}, "%-08."},
  };
  for (const Case& c : cases) EXPECT_EQ(format_text(c.format, c.args), c.expected) << c.format;
}

TEST(Format, FieldSizesAreBounded) {
  // Width and precision stop at 4096, even when their digits would overflow an integer. The
  // padding here is 4095 blanks and the digit.
  EXPECT_EQ(format_text("%999999999d", {1}), std::string(4095, ' ') + "1");
  EXPECT_EQ(format_text("%-99999999999999999999s|", {"a"}), "a" + std::string(4095, ' ') + "|");
  EXPECT_EQ(format_text("%.999999999f", {1.0}), "1." + std::string(4096, '0'));
}

TEST(Format, BytesPassThroughUnchanged) {
  // The explicit lengths keep the NUL inside the strings. The expected literal is split because
  // "\07" would be read as one octal escape.
  EXPECT_EQ(format_text(std::string_view("a\0%d\r\n", 6), {7}), std::string("a\0" "7\r\n", 5));
  EXPECT_EQ(format_text("[%c]", {0}), std::string("[\0]", 3));
  EXPECT_EQ(format_text("\xE9t\xE9 %s", {"\xFC"}), "\xE9t\xE9 \xFC");
}

TEST(FormatPlaceholders, ArgumentKindsInOrderDecide) {
  struct MatchCase { const char* text; const char* builtin; bool match; };
  // Width, precision and length are ignored. What counts is the sequence of kinds, where %d and %i
  // are one kind, %u and %x another.
  const MatchCase cases[] = {
      {"%3d", "%.3d", true},        // width and precision may differ
      {"%-08.2lf", "%lg", true},
      {"%ld %hd", "%d %i", true},
      {"%x", "%u", true},
      {"%s %d", "%d %s", false},
      {"%u", "%d", false},          // unsigned against integer
      {"%c", "%d", false},
      {"%f", "%d", false},
      {"%s", "", false},
      {"", "%s", false},
      {"100%% %%d", "", true},      // %% takes no argument
      {"%n text", "text", true},    // nor does a conversion the formatter leaves as it stands
      {"Fehler %i: %s", "\r\nError %i:  %s\r\n", true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(shell::placeholders_match(c.text, c.builtin), c.match)
        << '"' << c.text << "\" against \"" << c.builtin << '"';
  }
}
