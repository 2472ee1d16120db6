/*
 * Checks where read_image_record finds its values: first the record block a QMV 2 trailer points
 * at, else the .qmd line beside the raster, else what the caller's record already held. Cases
 * build their raster in memory, write it to a fresh directory and compare the encoded result with
 * an expected record made from the same helpers that supplied the input. The caller's numbers, 11
 * to 21, do not overlap the 1 to 10 of the .qmd, so a value taken from the wrong one of these two
 * shows up.
 */
#include "qmv/read_image_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "qmv/byte_order.h"
#include "qmv/qmv2_trailer.h"
#include "test_support.h"

using testing_support::Bytes;
using testing_support::TempDir;
using testing_support::write_file;
using testing_support::write_text;

namespace {

// The caller's record: the configured settings.
qmv::ImageRecord callers_record() {
  qmv::ImageRecord r;
  r.magic = qmv::IMAGE_RECORD_MAGIC;
  r.speckle_limit = 11;
  r.skip_factor = 12;
  r.image_mode = 13;
  r.color = 14;
  r.rotation = 15;
  r.reserved_short = 16;
  r.x_position = 17.0;
  r.y_position = 18.0;
  r.scale = 19.0;
  r.density = 20.0;
  r.reserved_real = 21.0;
  std::strcpy(r.name.data(), "caller");
  return r;
}

// The record stored in a trailer.
qmv::ImageRecord stored_record() {
  // Magic 0x1234 and version 7 must not come through: the expected record has 0 and 1 there even
  // when this block is the source.
  qmv::ImageRecord r;
  r.magic = 0x1234;
  r.version = 7;
  r.lines = 100;
  r.width = 200;
  r.speckle_limit = 1;
  r.density = 400.0;
  r.reserved_real = 5.5;
  std::strcpy(r.name.data(), "stored");
  return r;
}

// The order is speckle limit, skip factor, image mode, colour, rotation, reserved short, (x y),
// scale, density. The name and reserved_real have no place in the line and stay the caller's.
const char* const qmd_text = "(1 2 3 4 5 6 (7.5 8.5) 9 10)\r\n";

// A raster followed by the record block at `record_offset` (in `mark` order) and a trailer.
Bytes qmv2_file(std::uint16_t mark, bool with_record_entry, std::uint32_t record_offset = 8,
                std::uint16_t entry_count = 2) {
  Bytes file(8, 0);
  qmv::ImageRecordBytes record = qmv::encode_image_record(stored_record());
  qmv::convert_record_order(record, mark, qmv::QMV_KIND_IMAGE_RECORD);
  file.insert(file.end(), record.begin(), record.end());
  qmv::QmvTrailer t = qmv::new_qmv_trailer();
  t.byte_order = mark;
  qmv::add_trailer_entry(t, qmv::QMV_KIND_RASTER, qmv::QMV_RASTER_RUNS, 0, 0, 8);
  // Without the record entry the same bytes are still in the file, listed under kind 9, so the
  // reader has to go by the kind.
  qmv::add_trailer_entry(t, with_record_entry ? qmv::QMV_KIND_IMAGE_RECORD : 9, 0, 1, record_offset, 208);
  // Set after both entries are added, so the given count stands: 40 claims far more entries than
  // the two filled in.
  t.entry_count = entry_count;
  qmv::QmvTrailerBytes tb = qmv::encode_qmv_trailer(t);
  qmv::convert_record_order(tb, mark, qmv::QMV_TRAILER_KIND);
  file.insert(file.end(), tb.begin(), tb.end());
  return file;
}

enum class Expect { stored, callers_with_qmd, callers, callers_with_four };

}  // namespace

TEST(ReadImageRecord, TakesTheTrailerBlockElseTheQmdLineElseTheCallersValues) {
  struct Case { const char* what; Bytes qmv; const char* qmd; Expect expect; };
  // An unusable block falls back just like a missing one. Offset 0xFFFFFF00 plus 208 is
  // 0xFFFFFFD0, which still fits 32 bits but lies far beyond the file. The broken line keeps the
  // four numbers read before the x.
  const Case cases[] = {
      {"QMV 1 with .qmd", Bytes(8, 0), qmd_text, Expect::callers_with_qmd},
      {"QMV 1 without .qmd", Bytes(8, 0), nullptr, Expect::callers},
      {"QMV 2, .qmd beside it is not read", qmv2_file(qmv::HOST_BYTE_ORDER, true), qmd_text, Expect::stored},
      {"MM trailer and block", qmv2_file(qmv::REVERSE_BYTE_ORDER, true), nullptr, Expect::stored},
      {"entry count above 20", qmv2_file(qmv::HOST_BYTE_ORDER, true, 8, 40), nullptr, Expect::stored},
      {"no ImageRecord entry", qmv2_file(qmv::HOST_BYTE_ORDER, false), qmd_text, Expect::callers_with_qmd},
      {"block past the end", qmv2_file(qmv::HOST_BYTE_ORDER, true, 400), qmd_text, Expect::callers_with_qmd},
      {"block offset near 4 GiB", qmv2_file(qmv::HOST_BYTE_ORDER, true, 0xFFFFFF00u), nullptr, Expect::callers},
      {"broken .qmd", Bytes(8, 0), "(1 2 3 4 x", Expect::callers_with_four},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir.file("scan.qmv"), c.qmv);
    // The zero byte is added as a one-character string, since appending the literal "\0" would add
    // nothing.
    if (c.qmd) write_text(dir.file("scan.qmd"), std::string(c.qmd) + std::string(1, '\0'));
    qmv::ImageRecord r = callers_record();
    qmv::read_image_record(dir.file("scan.qmv"), r);

    qmv::ImageRecord expected = c.expect == Expect::stored ? stored_record() : callers_record();
    if (c.expect == Expect::callers_with_qmd || c.expect == Expect::callers_with_four) {
      expected.speckle_limit = 1;
      expected.skip_factor = 2;
      expected.image_mode = 3;
      expected.color = 4;
    }
    if (c.expect == Expect::callers_with_qmd) {
      expected.rotation = 5;
      expected.reserved_short = 6;
      expected.x_position = 7.5;
      expected.y_position = 8.5;
      expected.scale = 9.0;
      expected.density = 10.0;
    }
    // These two are the same whatever the source, so they are set after the choice above.
    expected.magic = 0;
    expected.version = 1;
    EXPECT_EQ(qmv::encode_image_record(r), qmv::encode_image_record(expected)) << c.what;
  }
}

TEST(ReadImageRecord, MissingInputKeepsTheCallersValuesAndAnInputNamedQmdIsNotItsOwnSideFile) {
  TempDir dir;
  qmv::ImageRecord r = callers_record();
  qmv::read_image_record(dir.file("missing.qmv"), r);
  qmv::ImageRecord expected = callers_record();
  expected.magic = 0;
  expected.version = 1;
  EXPECT_EQ(qmv::encode_image_record(r), qmv::encode_image_record(expected));

  // Swapping the extension for .qmd gives the input's own name. The text is a valid line, so
  // reading it would turn the speckle limit from 11 into 1.
  write_text(dir.file("scan.qmd"), qmd_text);  // a raster that happens to be named .qmd
  r = callers_record();
  qmv::read_image_record(dir.file("scan.qmd"), r);
  EXPECT_EQ(qmv::encode_image_record(r), qmv::encode_image_record(expected));
}
