// scgqmv: converts ScanGraphics RLE files to QMV, with the earlier edition of the driver.
#include "readers/scangraphics/scangraphics_reader.h"
#include "driver/driver.h"

int main(int argc, char** argv) {
  static const driver::ProgramIdentity identity{
      "ScanGraphics RLE to Morvane QMV Conversion Utility\n",
      "Version 3.5 Revision A - Released",
      "May 30 1991",
      ".scn.   ",
      readers::scangraphics::convert_scangraphics_file,
      driver::EARLIER_EDITION,
      nullptr,
  };
  driver::converter_main(argc, argv, identity);
}
