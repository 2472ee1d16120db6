// Corrupt QMV files and side files through the readers that take them: the two-slot reader,
// the QMV 2 trailer finder, reading the ImageRecord back (trailer, else .QMD file) and the
// .QMD parser. Each must stay inside its bounds and end, whatever the bytes say.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "fixtures.h"
#include "harness.h"
#include "loader_checks.h"
#include "platform/file.h"
#include "qmv/qmd_line.h"
#include "qmv/qmv2_trailer.h"
#include "qmv/read_image_record.h"
#include "qmv_check.h"

namespace {

using hostile::Bytes;

const qmv::ImageRecord kImage = hostile::sample_image_record(12, 60);

std::string read_all_words(const std::string& path, bool) { return hostile::read_qmv_file_every_way(path); }

std::string find_trailer(const std::string& path, bool is_fixture) {
  platform::File file = platform::File::open_read(path);
  const std::optional<qmv::QmvTrailer> trailer = qmv::find_qmv_trailer(file);
  if (is_fixture && (!trailer || trailer->used_entries() != 2)) return "the fixture's trailer was not found";
  if (trailer && trailer->used_entries() > qmv::QMV_TRAILER_ENTRIES) return "more entries than the trailer holds";
  return {};
}

std::string read_record_back(const std::string& path, bool is_fixture) {
  qmv::ImageRecord record = hostile::default_image_record();
  qmv::read_image_record(path, record);
  if (record.magic != 0 || record.version != 1) return "magic and version not set";
  if (is_fixture && (record.lines != kImage.lines || record.density != kImage.density))
    return "the fixture's stored record was not read";
  return {};
}

TEST(HostileQmvFiles, TwoSlotReaderReadsEveryWordOnceAndEnds) {
  Bytes file = hostile::qmv2_file(12, 60, kImage);
  file.push_back(0x5A);  // an odd last byte is never delivered
  EXPECT_EQ(hostile::run_file_variants("two-slot-reader", "input.qmv", file, read_all_words), "");
}

TEST(HostileQmvFiles, TrailerFinderTakesAnyTail) {
  hostile::VariantPlan plan;
  const Bytes file = hostile::qmv2_file(12, 60, kImage);
  plan.dense_from = file.size() - qmv::QMV_TRAILER_BYTES;
  plan.dense_bytes = 48;
  EXPECT_EQ(hostile::run_file_variants("trailer-finder", "input.qmv", file, find_trailer, plan), "");
}

TEST(HostileQmvFiles, ImageRecordFromACorruptTrailer) {
  hostile::VariantPlan plan;
  const Bytes file = hostile::qmv2_file(12, 60, kImage);
  // The entries and the offsets they hold, and the record itself.
  plan.dense_from = file.size() - qmv::QMV_TRAILER_BYTES + 16;
  plan.dense_bytes = 40;
  EXPECT_EQ(hostile::run_file_variants("read-image-record", "input.qmv", file, read_record_back, plan), "");
}

TEST(HostileQmvFiles, ImageRecordFromACorruptQmdFile) {
  const Bytes raster = hostile::qmv_raster(12, 60);
  const Bytes qmd = hostile::qmd_file(kImage);
  hostile::VariantPlan plan;
  plan.dense_bytes = qmd.size();
  plan.extra_values = {'(', ')', ' ', '-', '.', 'e', '9'};
  auto body = [&](const std::string& qmd_path, bool is_fixture) -> std::string {
    std::string raster_path = std::filesystem::path(qmd_path).replace_extension(".qmv").string();
    hostile::write_bytes(raster_path, raster);
    qmv::ImageRecord record = hostile::default_image_record();
    qmv::read_image_record(raster_path, record);
    if (is_fixture && record.density != kImage.density) return "the fixture's .QMD line was not read";
    qmv::ImageRecord direct = hostile::default_image_record();
    const int fields = qmv::read_qmd_file(qmd_path, direct);
    if (fields < -1 || fields > qmv::QMD_FIELDS) return "field count " + std::to_string(fields);
    if (is_fixture && fields != qmv::QMD_FIELDS) return "the fixture's .QMD line did not scan whole";
    return {};
  };
  EXPECT_EQ(hostile::run_file_variants("qmd-file", "input.qmd", qmd, body, plan), "");
}

TEST(HostileQmvFiles, QmdLinesThatNeverEnd) {
  // A .QMD file of digits without any separator, and one of open brackets: bounded work.
  Bytes digits(200000, '9');
  Bytes brackets(200000, '(');
  for (const Bytes& text : {digits, brackets}) {
    hostile::VariantPlan none;
    none.all_prefixes_below = 0;
    none.sampled_prefixes = 0;
    none.dense_bytes = 0;
    none.sampled_bytes = 0;
    none.sampled_bits = 0;
    EXPECT_EQ(hostile::run_file_variants("qmd-long", "input.qmd", text,
                                         [](const std::string& path, bool) -> std::string {
                                           qmv::ImageRecord record;
                                           const int fields = qmv::read_qmd_file(path, record);
                                           return fields <= 1 ? std::string() : "fields " + std::to_string(fields);
                                         },
                                         none),
              "");
  }
}

// A .QMD line of an ImageRecord holding signalling NaNs, with the programs' floating-point
// traps on: written as "nan", never the floating-point abort.
TEST(HostileQmvFiles, QmdLineOfASignallingNan) {
  const std::string fault = hostile::run_in_child([] {
    hostile::FpTraps traps;
    qmv::ImageRecord record = kImage;
    record.x_position = record.y_position = record.scale = record.density =
        std::numeric_limits<double>::signaling_NaN();
    const std::string line = qmv::format_qmd_line(record);
    return line.find("nan") == std::string::npos ? "no nan in \"" + line + "\"" : std::string();
  });
  EXPECT_EQ(fault, "");
}

}  // namespace
