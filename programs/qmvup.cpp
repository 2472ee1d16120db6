// qmvup: upgrades QMV 1 raster files to QMV 2 in place, with the upgrade tool's edition of the
// driver (no output file, no side file, no erasing).
#include "qmv/upgrade.h"
#include "driver/driver.h"

int main(int argc, char** argv) {
  static const driver::ProgramIdentity identity{
      "Morvane QMV 1 to Morvane QMV 2 Conversion Utility\n",
      "Version 3.5 Revision A - Released",
      "May 31 1991",
      ".qmv.   ",
      qmv::convert_qmv1_to_qmv2_file,
      driver::UPGRADE_EDITION,
      nullptr,
  };
  driver::converter_main(argc, argv, identity);
}
