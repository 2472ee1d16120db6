// dcqmv: converts Datacopy Group 3 IMG files to QMV, with the earlier edition of the driver.
#include "readers/datacopy/datacopy.h"
#include "driver/driver.h"

int main(int argc, char** argv) {
  static const driver::ProgramIdentity identity{
      "Datacopy Group 3 IMG to Morvane QMV Conversion Utility\n",
      "Version 3.5 Revision A - Released",
      "May 22 1991",
      ".img.dat.  ",
      readers::datacopy::convert_datacopy_file,
      driver::EARLIER_EDITION,
      nullptr,
  };
  driver::converter_main(argc, argv, identity);
}
