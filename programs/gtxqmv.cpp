// gtxqmv: converts GTX raster files (Modified Huffman data) to QMV, with the standard driver.
#include "readers/gtx/gtx_reader.h"
#include "driver/driver.h"

int main(int argc, char** argv) {
  static const driver::ProgramIdentity identity{
      "GTX Raster Format to Morvane QMV Conversion Utility\n",
      "Version 3.5 Revision A - Released",
      "Jun 05 1991",
      ".g3 .   ",
      readers::gtx::convert_gtx_file,
      driver::STANDARD_EDITION,
      nullptr,
  };
  driver::converter_main(argc, argv, identity);
}
