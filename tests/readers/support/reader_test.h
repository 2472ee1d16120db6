// The names the reader tests take from the shared test support: rasters, the QMV checker and
// the Modified Huffman codes.
#pragma once

#include "qmv_check.h"
#include "raster.h"
#include "t4_codes.h"
#include "test_support.h"

namespace reader_test {

using testing_support::Bytes;
using testing_support::first_difference;
using testing_support::make_raster;
using testing_support::make_row;
using testing_support::NamedRaster;
using testing_support::QmvRead;
using testing_support::Raster;
using testing_support::read_qmv;
using testing_support::round_trip_images;
using testing_support::Row;
using testing_support::row_pairs;
using testing_support::BitString;
using testing_support::Colour;
using testing_support::t4_code;
using testing_support::T4_EOL;
using testing_support::append_row_codes;
using testing_support::encode_mh;
using testing_support::QmvTail;

}  // namespace reader_test
