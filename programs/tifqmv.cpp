// tifqmv: bilevel TIFF files (uncompressed, Modified Huffman, PackBits) to QMV rasters, with
// the standard edition of the driver.
#include "readers/tiff/tiff_convert.h"
#include "driver/driver.h"

int main(int argc, char** argv) {
  static const driver::ProgramIdentity identity{
      "Tagged Image File Format to Morvane QMV Raster Conversion Utility\n",
      "Version 3.5 Revision A - Released",
      "Jun 04 1991",
      ".tif.  ",
      readers::tiff::convert_tiff_file,
      driver::STANDARD_EDITION,
  };
  driver::converter_main(argc, argv, identity);
}
