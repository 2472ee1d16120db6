// Runs a converter in this process on bytes given, in a temporary directory, and collects
// its status, its output file and what it printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qmv/image_record.h"
#include "raster.h"
#include "driver/driver.h"

namespace reader_test {

struct Conversion {
  shell::Status status = 0;
  bool output_exists = false;
  Bytes output;
  std::string out, err;
  qmv::ImageRecord image;
};

// Writes `input` to a file, converts it, and reads the output back. `image` is the record
// the driver would hand over.
Conversion convert_bytes(shell::Converter converter, const Bytes& input, std::uint16_t flags = 0,
                         const qmv::ImageRecord& image = {});

}  // namespace reader_test
