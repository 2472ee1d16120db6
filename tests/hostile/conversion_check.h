// One converter call on a hostile input and everything it must leave behind, shared by the
// corrupt-file suites and the fuzz targets:
//   - a status of the status table (or 0);
//   - after a failure, no output but the one recorded as the current output, which the
//     driver deletes (the check deletes it the same way), and no other new file;
//   - after success, the output the converter kind must write (a well-formed QMV raster whose
//     header matches the ImageRecord; an upgraded or unchanged QMV file; a Group 4 file);
//   - every buffered-file slot, the QMV word-file slot, both two-slot reader slots and every
//     file descriptor given back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qmv/image_record.h"
#include "driver/driver.h"
#include "shell/status.h"

namespace hostile {

using Bytes = std::vector<std::uint8_t>;

// True for the codes of the status table that a conversion may end in (0 included).
bool is_table_status(shell::Status status);

enum class OutputKind {
  qmv_raster,  // a reader: a new QMV raster, nothing behind its records
  upgrade,     // qmvup: the input upgraded in place, or left as it was
  group4,      // qmvg4: a new Group 4 file
};

// The ImageRecord the driver hands a converter with the delivered default settings.
qmv::ImageRecord default_image_record();

struct ConversionCall {
  driver::Converter converter = nullptr;
  OutputKind kind = OutputKind::qmv_raster;
  std::string dir;          // holds the input and its companions, nothing else
  std::string input_path;
  std::string output_path;  // what the driver would pass (for qmvup, the input's name)
  std::uint16_t flags = 0;
  qmv::ImageRecord settings = default_image_record();  // what the driver hands over
  // Optional extra check of a successful output (e.g. decoding Group 4 data); returns a fault.
  std::string (*check_output)(const std::string& input_path, const std::string& output_path) = nullptr;
  shell::Status* status = nullptr;  // receives the converter's status when given
};

// Calls the converter (under FpTraps) and checks what it leaves; after a successful raster
// conversion also runs every side-file writer of the driver on it. Empty when all is well,
// else the faults. Afterwards the directory holds what it held before (outputs are removed).
std::string call_and_check(const ConversionCall& call);

// The floating-point traps the programs run with (invalid operation, division by zero and
// overflow raise SIGFPE), held while the object lives.
class FpTraps {
 public:
  FpTraps();
  ~FpTraps();
  FpTraps(const FpTraps&) = delete;
  FpTraps& operator=(const FpTraps&) = delete;
};

// Faults in the program-wide slots and descriptors, against a count taken before.
struct ResourceMark {
  int lowest_free_fd = -1;
};
ResourceMark mark_resources();
std::string check_resources(const ResourceMark& before);

}  // namespace hostile
