// Corrupt shell files: a "convert.msg" catalogue and the program trailer behind a program
// file. The loaders either take the file (every message then still formats), refuse it with
// their texts, or end the run with the exit status their rules require, never otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "harness.h"
#include "shell/catalog.h"
#include "shell/messages.h"
#include "shell/status.h"
#include "shell/trailer.h"

namespace {

using hostile::Bytes;

// Formats every message in force with several argument lists; the formatter must cope with
// whatever the catalogue holds.
void format_every_message(int limit) {
  for (int n = -1; n <= limit + 2; ++n) {
    const std::string_view text = shell::message_text(n);
    (void)shell::format_text(text, {42, "name", 3.5, 'x', 7u, -1L, 1.0e300, "tail"});
  }
}

Bytes block_bytes(const shell::MessageBlock& block) { return Bytes(block.begin(), block.end()); }

std::string load_catalogue(const std::string& path, bool is_fixture, shell::CatalogEdition edition) {
  if (chdir(std::filesystem::path(path).parent_path().c_str()) != 0) return "chdir failed";
  unsetenv("LINVRA");
  shell::init_catalog(edition);
  // A catalogue with too many messages ends the run with -50 after its message 99.
  const Bytes bytes = hostile::read_bytes(path);
  if (bytes.size() >= shell::MESSAGE_BLOCK_BYTES) {
    shell::MessageBlock block;
    std::memcpy(block.data(), bytes.data(), block.size());
    shell::MessageTable table;
    if (!shell::build_message_table(block, shell::message_limit(edition), table))
      hostile::expect_exit(shell::EXIT_TOO_MANY_MESSAGES);
  }
  const shell::MessageFileOutcome outcome = shell::load_message_file();
  if (is_fixture && outcome != shell::MessageFileOutcome::loaded) return "the fixture catalogue was refused";
  format_every_message(shell::message_limit(edition));
  return {};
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

// A program file: a small image, then the trailer with a configured ConfigRecord.
Bytes program_file() {
  constexpr std::size_t image_size = 300;
  Bytes file(image_size, 0x90);
  Bytes trailer = shell::delivered_trailer(image_size, shell::CatalogEdition::standard);
  shell::ConfigRecord config = shell::delivered_config_record(image_size);
  shell::store_unconfigured_defaults(config);
  const auto record = shell::encode_config_record(config);
  std::memcpy(trailer.data() + shell::MESSAGE_BLOCK_BYTES, record.data(), record.size());
  file.insert(file.end(), trailer.begin(), trailer.end());
  return file;
}

void no_menu(const std::string&, shell::ConfigRecord&) {}

TEST(HostileShellFiles, ProgramTrailer) {
  const Bytes file = program_file();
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
  auto body = [](const std::string& path, bool is_fixture) -> std::string {
    shell::init_catalog(shell::CatalogEdition::standard);
    shell::ConfigRecord config;
    std::uint16_t flags = 0;
    // A damaged trailer or message block ends the run with -1; a sound one is loaded.
    if (!is_fixture) hostile::expect_exit(shell::EXIT_BAD_TRAILER);
    shell::load_configuration(path, config, flags, no_menu);
    format_every_message(shell::message_limit(shell::CatalogEdition::standard));
    return {};
  };
  EXPECT_EQ(hostile::run_file_variants("program-trailer", "program", file, body, plan), "");
  EXPECT_EQ(hostile::run_file_variants("program-trailer-tail", "program", file, body, tail), "");
}

}  // namespace
