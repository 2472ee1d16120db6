// vidqmv: converts Vidar RLE files to QMV, with the standard driver.
#include "readers/vidar/vidar_reader.h"
#include "driver/driver.h"

int main(int argc, char** argv) {
  static const driver::ProgramIdentity identity{
      "Vidar RLE Format to Morvane QMV Conversion Utility\n",
      "Version 3.5 Revision A - Released",
      "Jun 04 1991",
      ".vid.rle.   ",
      readers::vidar::convert_vidar_file,
      driver::STANDARD_EDITION,
      nullptr,
  };
  driver::converter_main(argc, argv, identity);
}
