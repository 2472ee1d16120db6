// pckqmv: converts Intergraph/IVS PCK files to QMV, with the earlier edition of the driver.
#include "readers/pck/pck.h"
#include "driver/driver.h"

int main(int argc, char** argv) {
  static const driver::ProgramIdentity identity{
      "Intergraph/IVS PCK to Morvane QMV Raster Conversion Utility\n",
      "Version 3.5 Revision A - Released",
      "May 30 1991",
      ".pck.   ",
      readers::pck::convert_pck_file,
      driver::EARLIER_EDITION,
      nullptr,
  };
  driver::converter_main(argc, argv, identity);
}
