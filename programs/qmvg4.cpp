// qmvg4: QMV rasters to Morvane Group 4 or CALS Type 1 files, with the Group 4 export's
// edition of the driver.
#include "g4export/export_state.h"
#include "g4export/group4_converter.h"
#include "driver/driver.h"

int main(int argc, char** argv) {
  static const driver::ProgramIdentity identity{
      "Morvane QMV to Group 4 Format Conversion Utility\n",
      "Version 3.5H Revision A - Released",
      "Nov 12 1991",
      ".qmv.   ",
      nullptr,  // the run's converter, by the configured output kind:
      driver::GROUP4_EDITION,
      g4export::group4_run_converter,
  };
  driver::converter_main(argc, argv, identity);
}
