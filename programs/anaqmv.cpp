// anaqmv: converts Anatech raster files to QMV, with the earlier edition of the driver.
#include "readers/anatech/anatech_reader.h"
#include "driver/driver.h"

int main(int argc, char** argv) {
  static const driver::ProgramIdentity identity{
      "Anatech to Morvane QMV Raster Conversion Utility\n",
      "Version 3.5 Revision A - Released",
      "May 29 1991",
      ".lrd.   ",
      readers::anatech::convert_anatech_file,
      driver::EARLIER_EDITION,
      nullptr,
  };
  driver::converter_main(argc, argv, identity);
}
