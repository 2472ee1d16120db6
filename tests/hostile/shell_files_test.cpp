// Corrupt shell files: a "convert.msg" catalogue and the program trailer behind a program
// file. The loaders either take the file (every message then still formats), refuse it with
// their texts, or end the run with the exit status their rules require, never otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unistd.h>

#include "fixtures.h"
#include "harness.h"
#include "loader_checks.h"
#include "shell/catalog.h"
#include "shell/messages.h"
#include "shell/status.h"
#include "shell/trailer.h"

namespace {

using hostile::Bytes;

Bytes block_bytes(const shell::MessageBlock& block) { return Bytes(block.begin(), block.end()); }

// The catalogue loaded as the programs load it; a file with too many messages must end the
// run with -50, and only such a file.
std::string load_catalogue(const std::string& path, bool is_fixture, shell::CatalogEdition edition) {
  if (chdir(std::filesystem::path(path).parent_path().c_str()) != 0) return "chdir failed";
  unsetenv("LINVRA");
  const bool exits = hostile::catalogue_would_exit(path, edition);
  if (exits) hostile::expect_exit(shell::EXIT_TOO_MANY_MESSAGES);
  std::string fault = hostile::load_catalogue(path, edition, is_fixture);
  if (exits) fault += "the loader returned from a catalogue with too many messages";
  return fault;
}

hostile::VariantPlan catalogue_plan() {
  hostile::VariantPlan plan;
  plan.all_prefixes_below = 8;
  plan.sampled_prefixes = 16;
  plan.dense_bytes = 16;
  plan.sampled_bytes = 64;
  plan.sampled_bits = 48;
  plan.extra_values = {'%', 's', '9'};
  return plan;
}

TEST(HostileShellFiles, StandardCatalogueFile) {
  const Bytes file = block_bytes(shell::builtin_message_block(shell::CatalogEdition::standard));
  EXPECT_EQ(hostile::run_file_variants("convert-msg", "convert.msg", file,
                                       [](const std::string& path, bool fixture) {
                                         return load_catalogue(path, fixture, shell::CatalogEdition::standard);
                                       },
                                       catalogue_plan()),
            "");
}

TEST(HostileShellFiles, Group4CatalogueFile) {
  const Bytes file = block_bytes(shell::builtin_message_block(shell::CatalogEdition::group4));
  EXPECT_EQ(hostile::run_file_variants("convert-msg-group4", "convert.msg", file,
                                       [](const std::string& path, bool fixture) {
                                         return load_catalogue(path, fixture, shell::CatalogEdition::group4);
                                       },
                                       catalogue_plan()),
            "");
}

TEST(HostileShellFiles, CatalogueWithWideFields) {
  // Every placeholder of the built-in texts given a huge width and precision: accepted (only
  // the kinds are compared), and formatting stays bounded.
  const shell::MessageBlock& builtin = shell::builtin_message_block(shell::CatalogEdition::standard);
  std::string text;
  for (std::size_t k = 0; k < builtin.size(); ++k) {
    text += builtin[k];
    if (builtin[k] == '%' && k + 1 < builtin.size() && builtin[k + 1] != '%') text += "999999999.999999999";
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  Bytes file(text.begin(), text.end());
  if (file.size() > shell::MESSAGE_BLOCK_BYTES) file.resize(shell::MESSAGE_BLOCK_BYTES);
  file.resize(shell::MESSAGE_BLOCK_BYTES, ' ');
  hostile::VariantPlan none = catalogue_plan();
  none.all_prefixes_below = 0;
  none.sampled_prefixes = 0;
  none.dense_bytes = 0;
  none.sampled_bytes = 0;
  none.sampled_bits = 0;
  EXPECT_EQ(hostile::run_file_variants("convert-msg-wide", "convert.msg", file,
                                       [](const std::string& path, bool) {
                                         return load_catalogue(path, true, shell::CatalogEdition::standard);
                                       },
                                       none),
            "");
}

TEST(HostileShellFiles, ProgramTrailer) {
  const Bytes file = hostile::program_file(300);
  hostile::VariantPlan plan;
  plan.dense_from = file.size() - shell::TRAILER_TAIL_BYTES - shell::CONFIG_RECORD_BYTES;
  plan.dense_bytes = 32;
  plan.sampled_bytes = 64;
  plan.extra_values = {'%', 's'};
  // The tail: marker and position, every byte.
  hostile::VariantPlan tail = plan;
  tail.dense_from = file.size() - shell::TRAILER_TAIL_BYTES;
  tail.dense_bytes = shell::TRAILER_TAIL_BYTES;
  tail.all_prefixes_below = 0;
  tail.sampled_prefixes = 8;
  tail.sampled_bytes = 0;
  tail.sampled_bits = 16;
  // A damaged trailer or message block must end the run with -1, and only such a file.
  auto body = [](const std::string& path, bool is_fixture) -> std::string {
    const bool exits = hostile::trailer_would_exit(path);
    if (is_fixture && exits) return "the fixture's trailer counts as damaged";
    if (exits) hostile::expect_exit(shell::EXIT_BAD_TRAILER);
    std::string fault = hostile::load_trailer(path);
    if (exits) fault += "the loader returned from a damaged trailer";
    return fault;
  };
  EXPECT_EQ(hostile::run_file_variants("program-trailer", "program", file, body, plan), "");
  EXPECT_EQ(hostile::run_file_variants("program-trailer-tail", "program", file, body, tail), "");
}

}  // namespace

namespace {

// A signalling NaN (from a damaged program file or stored record) printed through the message
// formatter, with the programs' floating-point traps on: "nan", never the floating-point abort.
TEST(HostileShellFiles, SignallingNanPrintsWithoutATrap) {
  const std::string fault = hostile::run_in_child([] {
    hostile::FpTraps traps;
    const double nan = std::numeric_limits<double>::signaling_NaN();
    const std::string text = shell::format_text("%lf %g %10.3e %lg", {nan, -nan, nan, nan});
    return text.find("nan") == std::string::npos ? "no nan in \"" + text + "\"" : std::string();
  });
  EXPECT_EQ(fault, "");
}

}  // namespace
