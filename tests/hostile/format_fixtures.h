// Small valid files of every input format, made by the test encoders (and libtiff for TIFF):
// the fixtures of the corrupt-file suites and the seeds of the fuzz targets. A few variants
// per format, each a few hundred bytes, so that every variant of them converts quickly.
#pragma once

#include <string>
#include <vector>

#include "conversion_check.h"

namespace hostile {

struct FormatFixture {
  std::string name;  // short, usable in a file name
  Bytes bytes;
};

// The nine scanner formats, by the name of their fuzz target.
std::vector<FormatFixture> eyestar_fixtures();
std::vector<FormatFixture> datacopy_fixtures();
std::vector<FormatFixture> camera_fixtures();
std::vector<FormatFixture> pck_fixtures();
std::vector<FormatFixture> gtx_fixtures();
std::vector<FormatFixture> scangraphics_fixtures();
std::vector<FormatFixture> vidar_fixtures();
std::vector<FormatFixture> anatech_fixtures();
std::vector<FormatFixture> optigraphics_fixtures();

// TIFF files in the compressions, byte orders and strip layouts the reader takes.
std::vector<FormatFixture> tiff_fixtures();

// QMV inputs of qmvg4 and qmvup: a QMV 1 raster, and QMV 2 files with their trailer.
std::vector<FormatFixture> qmv_input_fixtures();

}  // namespace hostile
