// eyeqmv: converts Microtek Eyestar files to QMV, with the earlier edition of the driver.
#include "readers/eyestar/eyestar.h"
#include "driver/driver.h"

int main(int argc, char** argv) {
  static const driver::ProgramIdentity identity{
      "Microtek Eyestar Format to Morvane QMV Conversion Utility\n",
      "Version 3.5 Revision A - Released",
      "May 23 1991",
      ".img.   ",
      readers::eyestar::convert_eyestar_file,
      driver::EARLIER_EDITION,
      nullptr,
  };
  driver::converter_main(argc, argv, identity);
}
