// Running a reader's converter in this process on bytes made by a test: the input written to
// a temporary directory, the converter called as the driver calls it, its standard output and
// standard error captured, and the QMV output read back and checked.
#pragma once

#include <cstdint>
#include <string>

#include "qmv/image_record.h"
#include "reader_test.h"
#include "driver/driver.h"
#include "shell/status.h"

namespace reader_test {

struct Conversion {
  shell::Status status = 0;
  qmv::ImageRecord image;
  bool output_exists = false;
  Bytes output;
  std::string out;  // standard output
  std::string err;  // standard error
  bool slots_free = false;  // every buffered file slot was free again afterwards

  // The output read back; fails the test when it is not a valid QMV file.
  QmvRead qmv() const;
};

// The ImageRecord the driver hands over: magic set, a configured density of 300.
qmv::ImageRecord driver_image();

// Runs `converter` on `input` (written to a file named `input_name`).
Conversion convert(driver::Converter converter, const Bytes& input, std::uint16_t flags = 0,
                   const qmv::ImageRecord& image = driver_image(), const std::string& input_name = "input.dat");

// `convert` with the record as given (an empty one unless told) and the input named input.img.
Conversion convert_bytes(driver::Converter converter, const Bytes& input, std::uint16_t flags = 0,
                         const qmv::ImageRecord& image = {});

// The line records of the output in hex, the two header words left out, with the output
// checked as qmv() checks it; "status N" when the conversion failed.
std::string records_or_status(const Conversion& c);

// Checks a round trip: status 0, every slot free again, a valid QMV file whose header gives
// the ImageRecord's size, and the raster `expected`. Returns "" when it all holds, else what
// went wrong.
std::string check_round_trip(const Conversion& c, const Raster& expected);

// `convert` and check_round_trip.
std::string round_trip(driver::Converter converter, const Bytes& input, const Raster& expected);

}  // namespace reader_test
