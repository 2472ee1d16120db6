#include "conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "capture.h"
#include "shell/output.h"
#include "test_support.h"

namespace reader_test {
namespace {

struct Workspace {
  testing_support::TempDir dir;
  std::string input = dir.file("input.img");
  std::string output = dir.file("output.qmv");
};

Conversion run_in(Workspace& space, shell::Converter converter, const Bytes& input, std::uint16_t flags,
                  const qmv::ImageRecord& image) {
  Conversion result;
  testing_support::write_file(space.input, input);
  std::remove(space.output.c_str());
  result.image = image;
  std::string output_path = space.output;
  {
    CapturedOutput capture;
    result.status = converter(space.input, output_path, result.image, flags);
    capture.stop();
    result.out = capture.out();
    result.err = capture.err();
  }
  shell::clear_current_output();
  result.output_exists = testing_support::file_exists(space.output);
  if (result.output_exists) result.output = testing_support::read_file(space.output);
  return result;
}

}  // namespace

Conversion convert_bytes(shell::Converter converter, const Bytes& input, std::uint16_t flags,
                         const qmv::ImageRecord& image) {
  Workspace space;
  return run_in(space, converter, input, flags, image);
}

void run_corrupt_harness(shell::Converter converter, const Bytes& valid, const HarnessOptions& options) {
  Workspace space;
  std::size_t failures = 0;
  auto check = [&](const Bytes& input, const std::string& what) {
    const auto start = std::chrono::steady_clock::now();
    Conversion c = run_in(space, converter, input, 0, {});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bool ok = seconds <= options.seconds_per_run;
    std::string problem;
    if (!ok) problem = "took " + std::to_string(seconds) + " s";
    if (c.status == 0) {
      QmvFile file = parse_qmv(c.output);
      if (!c.output_exists || !file.problem.empty()) {
        ok = false;
        problem += " status 0 with a bad output: " + (c.output_exists ? file.problem : "none");
      }
    } else if (std::find(options.allowed.begin(), options.allowed.end(), c.status) == options.allowed.end()) {
      ok = false;
      problem += " status " + std::to_string(c.status) + " is not expected";
    }
    if (!ok && ++failures <= 10) ADD_FAILURE() << what << ": " << problem;
  };

  const std::size_t n = valid.size();
  const std::size_t prefix_step = std::max<std::size_t>(1, n / std::max<std::size_t>(1, options.max_prefixes));
  for (std::size_t length = 0; length < n; length += prefix_step)
    check(Bytes(valid.begin(), valid.begin() + static_cast<long>(length)), "prefix of " + std::to_string(length));

  const std::size_t mutation_step = std::max<std::size_t>(1, 3 * n / std::max<std::size_t>(1, options.max_mutations));
  static constexpr std::uint8_t replacements[] = {0x00, 0xFF, 0x80, 0x7F, 0x01};
  std::size_t k = 0;
  for (std::size_t at = 0; at < n; at += mutation_step, ++k) {
    Bytes changed = valid;
    changed[at] = replacements[k % std::size(replacements)];
    if (changed[at] != valid[at]) check(changed, "byte " + std::to_string(at) + " set");
    changed = valid;
    changed[at] ^= static_cast<std::uint8_t>(1u << (k % 8));
    check(changed, "bit flipped in byte " + std::to_string(at));
    changed[at] = static_cast<std::uint8_t>(valid[at] ^ 0xFF);
    check(changed, "byte " + std::to_string(at) + " inverted");
  }
  EXPECT_EQ(failures, 0u);
}

}  // namespace reader_test
