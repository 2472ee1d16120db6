// Runs a converter in this process on bytes given, in a temporary directory, and collects
// its status, its output file and what it printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qmv/image_record.h"
#include "raster.h"
#include "shell/driver.h"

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

// The statuses a converter may end with after a corrupt input: the format statuses its Part
// names plus the file statuses.
struct HarnessOptions {
  std::vector<shell::Status> allowed;
  std::size_t max_prefixes = 150;   // every prefix of smaller files, a spread sample of larger
  std::size_t max_mutations = 150;  // single-byte and single-bit changes, spread over the file
  double seconds_per_run = 5.0;
};

// Runs the converter on prefixes of `valid` and on single-byte and single-bit changes of it:
// each run must end in an allowed status, or in 0 with a complete, well-formed QMV file
// (header count equal to the records), within the time bound.
void run_corrupt_harness(shell::Converter converter, const Bytes& valid, const HarnessOptions& options);

}  // namespace reader_test
