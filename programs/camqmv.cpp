// camqmv: converts CAD/camera IMG files to QMV, with the earlier edition of the driver.
#include "readers/camimg/camera_image.h"
#include "driver/driver.h"

int main(int argc, char** argv) {
  static const driver::ProgramIdentity identity{
      "Houston Instrument/Eikonix IMG to Morvane QMV Conversion Utility\n",
      "Version 3.5 Revision A - Released",
      "May 29 1991",
      ".img.   ",
      readers::camimg::convert_camera_image_file,
      driver::EARLIER_EDITION,
      nullptr,
  };
  driver::converter_main(argc, argv, identity);
}
