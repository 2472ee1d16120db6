// The corrupt-file harness: a small valid fixture, cut short at its prefixes and changed at
// single bytes and bits, each variant run through a converter in a forked child under a time
// bound, an address-space bound (not under AddressSanitizer, which reserves terabytes) and a
// file-size bound. A variant passes when the child exits normally and call_and_check finds
// no fault. Failing variants are kept as reproducers.
//
// Typical use in a suite:
//   hostile::ConverterJob job{"vidar", convert_vidar_file, "sheet.rle"};
//   EXPECT_EQ(hostile::run_converter_variants(job, fixture), "");
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "conversion_check.h"

namespace hostile {

// The largest QMV raster the checks read back into pixels (a byte each) to compare.
inline constexpr std::size_t MAX_HELD_PIXELS = 16u << 20;

struct Limits {
  int seconds = 10;                           // wall-clock bound of one child
  std::uint64_t address_space = 1ull << 30;   // RLIMIT_AS, skipped under AddressSanitizer
  std::uint64_t file_size = 64ull << 20;      // RLIMIT_FSIZE: no conversion writes more
};

// Runs `body` in a forked child with standard input from /dev/null and standard output and
// error into `log_path` (discarded when empty), under `limits`. Empty when the child exited
// normally and `body` returned an empty text; else what went wrong (the signal, the time
// bound, the text `body` returned) with the tail of the log.
std::string run_in_child(const std::function<std::string()>& body, const Limits& limits = {},
                         const std::string& log_path = "");

struct Variant {
  std::string label;  // "prefix 17", "byte 12 = 0xff", "bit 3 of byte 40"
  Bytes bytes;
};

// Which variants of a fixture to make. Larger files are sampled, deterministically.
struct VariantPlan {
  std::size_t all_prefixes_below = 96;  // every prefix shorter than this
  std::size_t sampled_prefixes = 48;    // and this many more, spread over the rest
  std::size_t dense_from = 0;           // where the densely changed bytes start (the header)
  std::size_t dense_bytes = 40;         // every one of these bytes set to each test value
  std::size_t sampled_bytes = 40;       // and this many more positions, spread over the rest
  std::vector<unsigned> extra_values;   // further values every changed byte also gets
  std::size_t sampled_bits = 64;        // single-bit flips anywhere
  std::uint32_t seed = 1;
};

// The variants of `fixture` (distinct from it and from each other).
std::vector<Variant> make_variants(const Bytes& fixture, const VariantPlan& plan = {});

struct ConverterJob {
  ConverterJob(std::string suite, driver::Converter function, std::string input)
      : name(std::move(suite)), converter(function), input_name(std::move(input)) {}

  std::string name;                  // names the suite's reproducer directory
  driver::Converter converter = nullptr;
  std::string input_name = "input.dat";
  OutputKind kind = OutputKind::qmv_raster;
  std::uint16_t flags = shell::CONVERT_VERBOSE;
  std::string output_extension = ".qmv";
  // Files written next to the input for every variant (side files the converter reads).
  std::vector<std::pair<std::string, Bytes>> companions;
  std::string (*check_output)(const std::string& input_path, const std::string& output_path) = nullptr;
  // Called in the child before the conversion (program-wide settings of the converter).
  std::function<void()> prepare;
  qmv::ImageRecord settings = default_image_record();  // the record the driver hands over
};

// Runs the converter on the fixture itself (which must convert with status 0) and on every
// variant. Empty when all pass; else one line per failing variant with its reproducer path.
std::string run_converter_variants(const ConverterJob& job, const Bytes& fixture,
                                   const VariantPlan& plan = {}, const Limits& limits = {});

// The body of run_converter_variants for one input already written: writes the companions
// next to it, prepares, converts and checks (and, for the fixture, wants status 0), and wants
// the conversion to take no more than 256 MiB of memory. Also for suites that vary a side
// file instead of the input.
std::string convert_and_check(const ConverterJob& job, const std::string& input_path, bool is_fixture);

// Runs `body(path, is_fixture)` in a child for the fixture and for every variant, each written
// to a file named `file_name` in a fresh directory: for loaders that are not converters, whose
// body checks what the loader must do (and, for the fixture, that it accepts it). Same report.
using FileBody = std::function<std::string(const std::string& path, bool is_fixture)>;
std::string run_file_variants(const std::string& suite, const std::string& file_name, const Bytes& fixture,
                              const FileBody& body,
                              const VariantPlan& plan = {}, const Limits& limits = {});

// Called by a child body just before a call that is meant to end the process with `status`
// (a loader's required exit): that exit then counts as passing.
void expect_exit(int status);

void write_bytes(const std::string& path, const Bytes& bytes);
Bytes read_bytes(const std::string& path);

// Where failing variants are kept: $QMV_HOSTILE_FAILURES, else "hostile-failures" in the
// build tree (or the current directory).
std::string reproducer_dir(const std::string& suite);

// `label` with every character but a letter or digit made '_': a file or test name.
std::string file_label(const std::string& label);

}  // namespace hostile
