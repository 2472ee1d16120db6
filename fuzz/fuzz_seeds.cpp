// Writes the seed corpus of every fuzz target into DIR/<target>/: the fixtures of the
// corrupt-file suites, made by the test encoders, so nothing binary is kept in the tree.
//   fuzz_seeds DIR
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "fixtures.h"
#include "format_fixtures.h"
#include "harness.h"
#include "shell/catalog.h"
#include "shell/trailer.h"

namespace {

namespace fs = std::filesystem;
using hostile::Bytes;
using hostile::FormatFixture;

// Set once by main from DIR; seed reads it, so main assigns it before the first seeding call.
std::string root;

// create_directories accepts a directory that exists already, so one target can be seeded many
// times. When it fails it throws, which nothing here catches, and the program ends.
void seed(const std::string& target, const std::string& name, const Bytes& bytes) {
  const fs::path dir = fs::path(root) / target;
  fs::create_directories(dir);
  hostile::write_bytes((dir / name).string(), bytes);
}

void seeds(const std::string& target, const std::vector<FormatFixture>& fixtures) {
  for (const FormatFixture& f : fixtures) seed(target, f.name, f.bytes);
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Builds the input of a target that takes its first byte as a selector: qmvg4 tests bit 0 of that
// byte and hands the converter only what follows.
Bytes prefixed(std::uint8_t first, const Bytes& rest) {
  Bytes bytes{first};
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}


}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
    return 2;
  }
  root = argv[1];
  seeds("tiff", hostile::tiff_fixtures());
  seeds("eyestar", hostile::eyestar_fixtures());
  seeds("datacopy", hostile::datacopy_fixtures());
  seeds("camimg", hostile::camera_fixtures());
  seeds("pck", hostile::pck_fixtures());
  seeds("gtx", hostile::gtx_fixtures());
  seeds("scangraphics", hostile::scangraphics_fixtures());
  seeds("vidar", hostile::vidar_fixtures());
  seeds("anatech", hostile::anatech_fixtures());
  seeds("optigraphics", hostile::optigraphics_fixtures());
  for (const FormatFixture& f : hostile::qmv_input_fixtures()) {
    // 0 is even and selects Morvane, 1 is odd and selects CALS, so each fixture seeds both
    // exports. The two targets below use the data whole and get it without a selector byte.
    seed("qmvg4", f.name + "-morvane", prefixed(0, f.bytes));
    seed("qmvg4", f.name + "-cals", prefixed(1, f.bytes));
    seed("qmvup", f.name, f.bytes);
    seed("qmv_file", f.name, f.bytes);
  }
  const qmv::ImageRecord image = hostile::sample_image_record(6, 40);
  seed("qmd", "line", hostile::qmd_file(image));
  seed("qmd", "short", text("(1 2 3)"));
  seed("rub", "groups", text("1.5 2.5 3.5 4.5\n-1 -2 -3 -4\n1e3 2e-3 0 7\n"));
  // 2100 bytes exceed the 2048 that the CALS export copies from a .moo file, so this seed is long
  // enough to be copied; the 100-byte one below runs out and gives ERR_READ_FAILED.
  Bytes moo(2100, ' ');
  const std::string header = "srcdocid: NONE\r\ndstdocid: NONE\r\nrtype: 1\r\n";
  std::copy(header.begin(), header.end(), moo.begin());
  seed("moo", "header", moo);
  seed("moo", "short", Bytes(100, 'M'));
  const shell::MessageBlock& standard = shell::builtin_message_block(shell::CatalogEdition::standard);
  const shell::MessageBlock& group4 = shell::builtin_message_block(shell::CatalogEdition::group4);
  seed("catalog", "standard", prefixed(0, Bytes(standard.begin(), standard.end())));
  seed("catalog", "group4", prefixed(1, Bytes(group4.begin(), group4.end())));
  seed("trailer", "program", hostile::program_file(64));
  return 0;
}
