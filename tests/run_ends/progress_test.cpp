// The progress texts on standard error as users see them, gathered into fewer writes: in one
// stream with standard output (a pipe that takes both) they stand exactly where they were
// shown, before the text that follows them on either stream, the error report included; and
// a run killed with Ctrl-C has written the progress it held before "Interrupted!". A held
// text goes out within a time step, also while the program waits in a slow write of its
// output, and a fast conversion writes its many texts in few writes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/program_fixture.h"
#include "program_copy.h"
#include "shell_session.h"
#include "tools/tiffwrite/drawing.h"
#include "tools/tiffwrite/tiff_writer.h"

using testing_support::read_text;

namespace {

constexpr std::uint32_t kLines = 300;
const std::string kNotice =
    "Converts scanned line-art rasters for raster-overlay CAD products.\n"
    "Keep a copy of every original scan until its conversion is checked.\n";
const std::string kConverting = "\r\nConverting scan.tif to ./scan.qmv\r\n";

// Zeros over strip `k` of the TIFF at `path`: no code begins there.
void zero_strip(const std::string& path, std::size_t k) {
  tiffwrite::StripLayout layout;
  std::string error;
  ASSERT_TRUE(tiffwrite::read_strip_layout(path, layout, &error)) << error;
  ASSERT_LT(k, layout.offsets.size());
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(layout.offsets[k]));
  file << std::string(layout.byte_counts[k], '\0');
  ASSERT_TRUE(file.good());
}

// Configures the copy of tifqmv and writes scan.tif beside it: kLines one-line Modified
// Huffman strips. `what` names the case in a failure.
void configure_with_strips(testing_support::ProgramCopy& tifqmv, const std::string& what = "") {
  ASSERT_EQ(tifqmv.configure().exit_status, 2) << what;
  tiffwrite::TiffOptions options;
  options.compression = 2;
  options.rows_per_strip = 1;
  std::string error;
  ASSERT_TRUE(tiffwrite::write_tiff(tifqmv.file("scan.tif"), tiffwrite::make_drawing(800, kLines, 5), options, &error))
      << error;
}

// Configures the steered program and writes a one-byte scan.vid beside it.
void configure_with_scan(driver_test::SteeredProgram& prog) {
  ASSERT_EQ(prog.configure().exit_status, 2);
  testing_support::write_file(prog.file("scan.vid"), {0x00});
}

// A program's writes as the slow-output shim noted them: the time (ns) and what ("output",
// or "err" and the text written to standard error).
struct NotedWrite {
  long long ns = 0;
  std::string what;
};

std::vector<NotedWrite> noted_writes(const std::string& log_path) {
  std::vector<NotedWrite> writes;
  std::istringstream log(read_text(log_path));
  for (std::string line; std::getline(log, line);) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    writes.push_back({std::stoll(line.substr(0, space)), line.substr(space + 1)});
  }
  return writes;
}

// Runs `command` from bash with the slow-output shim preloaded; its notes go into log.txt.
testing_support::RunResult run_with_shim(const std::string& command, const std::string& dir, int output_ms) {
  return run_ends::run_bash("export LD_PRELOAD=" SLOW_OUTPUT_SHIM " ASAN_OPTIONS=verify_asan_link_order=0 "
                            "QMV_WRITE_LOG=log.txt QMV_SLOW_OUTPUT_MS=" +
                                std::to_string(output_ms) + "; " + command,
                            dir);
}

}  // namespace

TEST(ProgressTexts, InOneStreamWithStandardOutputTheyStandWhereTheyWereShown) {
  // One-line Modified Huffman strips: every strip shows 0 and 100, 600 texts in all.
  const std::string per_strip = "\r  0% Done... \r100% Done... ";
  struct Case {
    const char* what;
    int zeroed_strip;  // -1: none
    std::string progress;
    const char* after;  // what follows the progress in one stream
  };
  std::string all;
  for (std::uint32_t k = 0; k < kLines; ++k) all += per_strip;
  std::string half;
  for (std::uint32_t k = 0; k < kLines / 2; ++k) half += per_strip;
  const Case cases[] = {
      {"a conversion", -1, all + "\r100% Done...\r\n", "\rConversion complete\r\n"},
      {"a failed conversion", kLines / 2, half + per_strip,
       "fatal error!\r\n\r\nError 42:  File has invalid CCITT code.\r\n"
       "Please consult the manual for details - Conversion Aborted.\r\n\r\n\a"},
  };
  for (const Case& c : cases) {
    testing_support::ProgramCopy tifqmv("programs/tifqmv");
    ASSERT_NO_FATAL_FAILURE(configure_with_strips(tifqmv, c.what));
    if (c.zeroed_strip >= 0) zero_strip(tifqmv.file("scan.tif"), static_cast<std::size_t>(c.zeroed_strip));

    // Apart, standard error shows the banner and then the progress.
    const auto apart = run_ends::run_bash("./tifqmv scan.tif >out.txt 2>err.txt", tifqmv.dir());
    EXPECT_EQ(apart.exit_status, c.zeroed_strip < 0 ? 0 : 214) << c.what;
    const std::string err = read_text(tifqmv.file("err.txt"));
    const std::string banner = err.substr(0, err.find('\r'));
    ASSERT_NE(banner.find(kNotice), std::string::npos) << c.what << "\n" << err;
    ASSERT_EQ(err.substr(banner.size(), c.progress.size()), c.progress) << c.what;

    // Together, each text stands where it was shown.
    const auto together = run_ends::run_bash("./tifqmv scan.tif 2>&1 | cat >both.txt", tifqmv.dir());
    EXPECT_EQ(together.exit_status, 0) << c.what;  // the pipe's status: cat's
    EXPECT_EQ(read_text(tifqmv.file("both.txt")), banner + kConverting + c.progress + c.after) << c.what;
  }
}

TEST(ProgressTexts, TheNextTextOnStandardOutputComesAfterTheHeldProgress) {
  // The steered converter holds its three texts and returns, or raises SIGINT at once; the
  // driver's closing line or the abort text on standard output follows within the time step.
  const struct {
    const char* steer;
    int exit_status;
    const char* after;
  } cases[] = {
      {"progress", 0, "\rConversion complete\r\n"},
      {"progress,sigint", 113, "Interrupted!\a\r\n"},
  };
  for (const auto& c : cases) {
    driver_test::SteeredProgram prog;
    ASSERT_NO_FATAL_FAILURE(configure_with_scan(prog));
    const auto r = run_ends::run_bash(std::string("QMV_STEER=") + c.steer +
                                          " ./prog scan.vid 2>&1 | cat >both.txt; exit ${PIPESTATUS[0]}",
                                      prog.dir());
    ASSERT_EQ(r.exit_status, c.exit_status) << c.steer;
    const std::string both = read_text(prog.file("both.txt"));
    const std::string tail = std::string("\n\r 10% Done... \r 20% Done... \r 30% Done... ") + c.after;
    ASSERT_GE(both.size(), tail.size()) << c.steer;
    EXPECT_EQ(both.substr(both.size() - tail.size()), tail) << c.steer << "\n" << both;
  }
}

TEST(ProgressTexts, CtrlCWritesTheHeldProgressBeforeInterrupted) {
  driver_test::SteeredProgram prog;
  ASSERT_NO_FATAL_FAILURE(configure_with_scan(prog));
  run_ends::Terminal terminal(prog.dir());
  if (!terminal.started()) GTEST_SKIP() << "tmux cannot start a terminal here";
  terminal.type("QMV_STEER=progress,wait ./prog scan.vid >both.txt 2>&1; echo $? >status.txt");
  // The first text goes out at once, the two after it within the time step.
  ASSERT_TRUE(run_ends::wait_for_text(prog.file("both.txt"), "\r 10% Done... "));
  terminal.press("C-c");
  ASSERT_TRUE(run_ends::wait_for_text(prog.file("status.txt"), "\n"));
  EXPECT_EQ(read_text(prog.file("status.txt")), "113\n");
  const std::string both = read_text(prog.file("both.txt"));
  const std::string progress = "\r 10% Done... \r 20% Done... \r 30% Done... ";
  const std::size_t at = both.find(progress);
  ASSERT_NE(at, std::string::npos) << both;
  EXPECT_EQ(both.substr(at + progress.size()), "Interrupted!\a\r\n") << both;
}

TEST(ProgressTexts, HeldTextsGoOutWhileTheProgramWaitsInASlowWriteOfItsOutput) {
  // The first text goes out at once; the other two are held when the write of the output
  // that follows them takes a second.
  driver_test::SteeredProgram prog;
  ASSERT_NO_FATAL_FAILURE(configure_with_scan(prog));
  const auto r = run_with_shim("QMV_STEER=progress,write-again ./prog scan.vid >out.txt 2>err.txt", prog.dir(), 1000);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  const std::vector<NotedWrite> writes = noted_writes(prog.file("log.txt"));
  long long slow_write = -1, held_out = -1;
  for (const NotedWrite& w : writes) {
    if (w.what == "output") slow_write = w.ns;  // the last one: the write after the texts
    if (held_out < 0 && w.what.find("30% Done") != std::string::npos) held_out = w.ns;
  }
  ASSERT_GE(slow_write, 0);
  ASSERT_GE(held_out, 0);
  EXPECT_LT(held_out - slow_write, 400'000'000) << "the held texts came " << (held_out - slow_write) / 1'000'000
                                                << " ms after the slow write began";
  EXPECT_NE(read_text(prog.file("err.txt")).find("\r 10% Done... \r 20% Done... \r 30% Done... "),
            std::string::npos);
}

TEST(ProgressTexts, AFastConversionWritesItsManyTextsInFewWrites) {
  // 300 one-line strips: 600 percentages and the final one.
  testing_support::ProgramCopy tifqmv("programs/tifqmv");
  ASSERT_NO_FATAL_FAILURE(configure_with_strips(tifqmv));
  const auto r = run_with_shim("./tifqmv scan.tif >out.txt 2>err.txt", tifqmv.dir(), 0);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  int stderr_writes = 0;
  for (const NotedWrite& w : noted_writes(tifqmv.file("log.txt"))) stderr_writes += w.what.starts_with("err ");
  EXPECT_GT(stderr_writes, 0);
  EXPECT_LE(stderr_writes, 40);
}
