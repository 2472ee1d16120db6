// Appends the delivered, unconfigured trailer to a linked program: the built-in message block,
// a ConfigRecord with output_format -1 that points at the block, the marker and the record's
// offset. A program that already ends with a trailer is left as it is.
//
//   stamp_trailer PROGRAM [--group4]

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file.h"
#include "shell/trailer.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: stamp_trailer PROGRAM [--group4]\n");
    return 2;
  }
  const std::string path = argv[1];
  shell::CatalogEdition edition = shell::CatalogEdition::standard;
  for (int i = 2; i < argc; ++i)
    if (std::strcmp(argv[i], "--group4") == 0) edition = shell::CatalogEdition::group4;

  platform::File file = platform::File::open_read_write(path);
  std::int64_t size = file.is_open() ? file.size() : -1;
  if (size < 0) {
    std::fprintf(stderr, "stamp_trailer: %s: %s\n", path.c_str(), platform::system_error_text(file.error()).c_str());
    return 1;
  }
  if (size >= static_cast<std::int64_t>(shell::TRAILER_TAIL_BYTES)) {
    char marker[shell::TRAILER_MARKER_BYTES];
    if (file.seek(size - static_cast<std::int64_t>(shell::TRAILER_TAIL_BYTES)) &&
        file.read(marker, sizeof marker) == static_cast<long long>(sizeof marker) &&
        std::memcmp(marker, shell::TRAILER_MARKER, sizeof marker) == 0)
      return 0;
  }
  auto trailer = shell::delivered_trailer(static_cast<std::uint64_t>(size), edition);
  if (!file.seek(size) || !file.write_all(trailer.data(), trailer.size()) || !file.close()) {
    std::fprintf(stderr, "stamp_trailer: cannot append to %s\n", path.c_str());
    return 1;
  }
  return 0;
}
