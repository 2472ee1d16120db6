// Fuzz target: any "convert.msg" catalogue. The first byte chooses the catalogue edition
// (even: standard, odd: Group 4 export); the rest is the file. A catalogue the loader takes
// must still format every message; one with too many messages (which ends the run on purpose)
// has only its complaint formatted, as the loader would print it.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "fuzz_core.h"
#include "loader_checks.h"
#include "shell/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The loader looks in the current directory first, then in $LINVRA/language/: the file is
  // put in the second place, so the fuzzer's own directory is never changed.
  static const bool linvra_set = setenv("LINVRA", fuzz::work_dir().c_str(), 1) == 0;
  if (!linvra_set || size == 0 || std::filesystem::exists("convert.msg")) return 0;
  const auto edition = (data[0] & 1) ? shell::CatalogEdition::group4 : shell::CatalogEdition::standard;
  fuzz::clear_work_dir();
  std::filesystem::create_directory(fuzz::work_dir() + "/language");
  const std::string path = fuzz::put_file("language/convert.msg", data + 1, size - 1);
  fuzz::InTarget inside;
  if (hostile::catalogue_would_exit(path, edition)) {
    shell::MessageBlock block{};
    std::memcpy(block.data(), data + 1, block.size());
    shell::MessageTable table;
    shell::build_message_table(block, shell::message_limit(edition), table);
    (void)shell::format_text(shell::table_text(block, table, 99), {});
    return 0;
  }
  const std::string fault = hostile::load_catalogue(path, edition, false);
  if (!fault.empty()) fuzz::fail("loading convert.msg", fault);
  return 0;
}
