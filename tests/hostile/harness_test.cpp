// The harness itself: each kind of fault a converter can commit is caught and reported.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "harness.h"
#include "qmv/bufio.h"
#include "qmv_check.h"
#include "shell/output.h"

namespace {

using hostile::Bytes;

// A toy format: byte 0 is the line count, byte 1 the width, then nothing. Byte 2 picks a fault.
shell::Status write_raster(const std::string& output_path, std::uint8_t lines, std::uint8_t width, bool bad_pair) {
  platform::File out = shell::create_output_file(output_path);
  // Words are stored high byte first. With the high bytes fixed at 0, one-byte arguments are
  // enough: 3 lines of width 20 give 0, 3, 0, 20.
  Bytes bytes = {0, lines, 0, width};
  for (int y = 0; y < lines; ++y) {
    // One record is a pair count of 1 and the pair (0, 1), a single pixel; three lines make a file
    // of 4 + 3 * 6 = 22 bytes.
    bytes.insert(bytes.end(), {0, 1, 0, 0, 0, 1});
    // The last byte is the low byte of the run's end, so the pair becomes (0, 255), beyond a width
    // of 20, while the record keeps its length.
    if (bad_pair) bytes[bytes.size() - 1] = 0xFF;
  }
  out.write_all(bytes.data(), bytes.size());
  return 0;
}

shell::Status toy_converter(const std::string& input, std::string& output, qmv::ImageRecord& image, std::uint16_t) {
  const Bytes in = hostile::read_bytes(input);
  // Bytes 0 to 2 are read below, so a shorter input has to end here.
  if (in.size() < 3) return shell::ERR_READ_FAILED;
  image.lines = in[0];
  image.width = in[1];
  switch (in[2]) {
    case 'c': std::abort();
    // pause returns once a signal handler has run, so only the loop keeps the converter hanging
    // until the time bound.
    case 'h': for (;;) pause();
    case 'm': {
      // As many GiB as the file has lines, and the block escapes: no compiler can drop it.
      std::vector<char> huge(std::size_t{in[0]} << 30, 1);
      char* volatile escaped = huge.data();
      return static_cast<shell::Status>(escaped[12345]);
    }
    case 's': return 1234;
    // The raster itself is well-formed. The fault is the order: the current output is cleared
    // before the error is returned, so the file stays behind a failed conversion.
    case 'l': write_raster(output, in[0], in[1], false); shell::clear_current_output(); return shell::ERR_BAD_DATA;
    case 'p': return write_raster(output, in[0], in[1], true);
    case 'f': { int slot; (void)qmv::bufio_open(input, qmv::BufioMode::read, slot); return shell::ERR_BAD_DATA; }  // leaks
    case 'e': std::exit(3);
    case 'x': return shell::ERR_BAD_DATA;
    // volatile keeps the division from being folded at compile time; it has to trap while the
    // converter runs.
    case 'z': { volatile double zero = 0.0; image.density = 1.0 / zero; return shell::ERR_BAD_DATA; }
    default: return write_raster(output, in[0], in[1], false);
  }
}

std::string only_fixture(char fault) {
  hostile::ConverterJob job{"toy", toy_converter, "toy.dat"};
  hostile::VariantPlan none;
  // All counts at zero leave no prefixes, changed bytes or changed bits, so a reported fault can
  // only come from the three-byte fixture.
  none.all_prefixes_below = none.sampled_prefixes = none.dense_bytes = none.sampled_bytes = none.sampled_bits = 0;
  hostile::Limits limits;
  // The 'h' case lasts until this bound, so a short one keeps the suite quick.
  limits.seconds = 2;
  return hostile::run_converter_variants(job, Bytes{3, 20, static_cast<std::uint8_t>(fault)}, none, limits);
}

TEST(HostileHarness, AGoodConverterPasses) { EXPECT_EQ(only_fixture('.'), ""); }

TEST(HostileHarness, CatchesEachFault) {
  EXPECT_NE(only_fixture('c').find("killed by signal"), std::string::npos);
  EXPECT_NE(only_fixture('h').find("time bound"), std::string::npos);
  // The first line names the fault (after where the failing input is kept); a sanitizer
  // build adds its report below it.
  const std::string memory = only_fixture('m');
  // Without a newline find gives npos, and substr then keeps the whole report.
  const std::string first_line = memory.substr(0, memory.find('\n'));
  EXPECT_TRUE(first_line.starts_with("toy, the fixture itself (")) << memory;
  const std::string fault = "/toy/the_fixture_itself.dat): an allocation beyond the memory bound";
  // The size comparison demands some text in front of the fault, so a report without the leading
  // part of the path fails too.
  EXPECT_TRUE(first_line.size() > fault.size() && first_line.ends_with(fault)) << memory;
  EXPECT_NE(only_fixture('s').find("not in the status table"), std::string::npos);
  EXPECT_NE(only_fixture('l').find("driver would not delete"), std::string::npos);
  EXPECT_NE(only_fixture('p').find("malformed QMV output"), std::string::npos);
  EXPECT_NE(only_fixture('f').find("slot 0 left open"), std::string::npos);
  EXPECT_NE(only_fixture('e').find("exit status 3"), std::string::npos);
  // The same status that 'l' and 'f' return is a fault by itself here, because the fixture is
  // expected to convert.
  EXPECT_NE(only_fixture('x').find("fixture itself does not convert"), std::string::npos);
  // AddressSanitizer reports the trap itself (as an FPE) before the child ends.
  const std::string trap = only_fixture('z');
  EXPECT_TRUE(trap.find("floating-point trap") != std::string::npos || trap.find("FPE") != std::string::npos) << trap;
}

TEST(HostileHarness, VariantsAreDistinctAndCoverTheFile) {
  Bytes fixture(300);
  // Since 7 is odd, the values repeat only after 256 bytes and neighbours always differ.
  for (std::size_t i = 0; i < fixture.size(); ++i) fixture[i] = static_cast<std::uint8_t>(i * 7);
  const std::vector<hostile::Variant> variants = hostile::make_variants(fixture);
  std::size_t prefixes = 0, longest = 0;
  for (const hostile::Variant& v : variants) {
    EXPECT_NE(v.bytes, fixture) << v.label;
    // rfind from position 0 matches only at the start of the label. The comma keeps both updates
    // under the one condition.
    if (v.label.rfind("prefix", 0) == 0) ++prefixes, longest = std::max(longest, v.bytes.size());
  }
  EXPECT_GT(prefixes, 96u);
  // A prefix of more than 280 of the 300 bytes shows that cuts also fall near the end of the file.
  EXPECT_GT(longest, 280u);
}

TEST(HostileHarness, QmvChecker) {
  // 1 line, width 10: one run (2, 5) from the right.
  EXPECT_EQ(testing_support::check_qmv(Bytes{0, 1, 0, 10, 0, 1, 0, 2, 0, 5}, testing_support::QmvTail::none), "");
  struct Case {
    Bytes file;
    const char* fault;
  };
  // Ends are exclusive, so (5, 5) is empty, and after (1, 3) a pair starting at 3 already touches.
  // Positions count from the right edge, so they must rise within a record.
  const Case cases[] = {
      {{0, 1, 0, 10, 0, 1, 0, 5, 0, 5}, "line 0: empty or reversed pair 0"},
      {{0, 1, 0, 10, 0, 1, 0, 6, 0, 5}, "line 0: empty or reversed pair 0"},
      {{0, 1, 0, 10, 0, 1, 0, 2, 0, 11}, "line 0: pair 0 beyond the width"},
      {{0, 1, 0, 10, 0, 2, 0, 1, 0, 3, 0, 3, 0, 4}, "line 0: pair 1 touches or precedes the one before"},
      {{0, 1, 0, 10, 0, 2, 0, 4, 0, 6, 0, 1, 0, 3}, "line 0: pair 1 touches or precedes the one before"},
      {{0, 2, 0, 10, 0, 0}, "line 1: record missing (header says 2 lines)"},
      {{0, 1, 0, 10, 0, 2, 0, 1, 0, 3}, "line 0: record of 2 pairs cut short"},
      {{0, 1, 0, 10, 0, 0, 9}, "1 bytes behind the 1 records"},
      {{0, 1, 0}, "QMV file shorter than its header (3 bytes)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(testing_support::check_qmv(c.file, testing_support::QmvTail::none), c.fault) << testing::PrintToString(c.file);
}

}  // namespace
