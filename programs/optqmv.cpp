// optqmv: converts Optigraphics run-length files to QMV, with the earlier edition of the driver.
#include "readers/optigraphics/optigraphics_reader.h"
#include "driver/driver.h"

int main(int argc, char** argv) {
  static const driver::ProgramIdentity identity{
      "Optigraphics Runlength to Morvane QMV Conversion Utility\n",
      "Version 3.5 Revsion A - Released",
      "May 30 1991",
      ".opt.   ",
      readers::optigraphics::convert_optigraphics_file,
      driver::EARLIER_EDITION,
      nullptr,
  };
  driver::converter_main(argc, argv, identity);
}
