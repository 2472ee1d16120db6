// Shared pieces of the Group 4 export tests: QMV inputs with and without trailers, the
// conversion call on a fresh export state, the reading of what it wrote, and a copy of the
// built qmvg4 for the end-to-end tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "g4export/export_state.h"
#include "g4export/group4_converter.h"
#include "qmv/byte_order.h"
#include "qmv/image_record.h"
#include "qmv/qmv2_trailer.h"
#include "shell/catalog.h"
#include "shell/output.h"
#include "program_copy.h"
#include "test_support.h"
#include "tools/group4_oracle/group4_oracle.h"

namespace g4test {

using group4_oracle::Bitmap;
using testing_support::Bytes;

inline std::uint16_t le16(const Bytes& b, std::size_t at) { return qmv::get_le16(b.data() + at); }
inline std::uint32_t le32(const Bytes& b, std::size_t at) { return qmv::get_le32(b.data() + at); }
inline std::uint16_t be16(const Bytes& b, std::size_t at) { return qmv::get_be16(b.data() + at); }

// A block behind the raster of a QMV 2 input.
struct Block {
  std::uint16_t kind;
  std::uint16_t format;
  std::uint16_t count;
  Bytes data;
};

// The input's raster followed by blocks and a trailer listing them in `mark` byte order
// (the block bytes are stored as given).
inline Bytes with_trailer(const Bytes& raster, const std::vector<Block>& blocks,
                          std::uint16_t mark = qmv::HOST_BYTE_ORDER) {
  Bytes file = raster;
  qmv::QmvTrailer trailer = qmv::new_qmv_trailer();
  trailer.byte_order = mark;
  qmv::add_trailer_entry(trailer, qmv::QMV_KIND_RASTER, qmv::QMV_RASTER_RUNS, 0, 0,
                         static_cast<std::uint32_t>(raster.size()));
  for (const Block& b : blocks) {
    qmv::add_trailer_entry(trailer, b.kind, b.format, b.count, static_cast<std::uint32_t>(file.size()),
                           static_cast<std::uint32_t>(b.data.size()));
    file.insert(file.end(), b.data.begin(), b.data.end());
  }
  qmv::QmvTrailerBytes bytes = qmv::encode_qmv_trailer(trailer);
  qmv::convert_record_order(bytes, mark, qmv::QMV_TRAILER_KIND);
  file.insert(file.end(), bytes.begin(), bytes.end());
  return file;
}

inline Bytes image_record_block(const qmv::ImageRecord& record) {
  qmv::ImageRecordBytes bytes = qmv::encode_image_record(record);
  return Bytes(bytes.begin(), bytes.end());
}

// A stored CALS header block: "CALS", two bytes, then 2048 bytes of `fill`.
inline Bytes stored_cals_block(char fill) {
  Bytes b(2054, static_cast<std::uint8_t>(fill));
  b[0] = 'C'; b[1] = 'A'; b[2] = 'L'; b[3] = 'S'; b[4] = 0; b[5] = 0;
  return b;
}

inline Bitmap random_bitmap(int width, int lines, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> run(1, 40);
  Bitmap b(width, lines);
  for (int y = 0; y < lines; ++y) {
    int x = run(rng) % 7;
    bool copy = y > 0 && run(rng) < 28;
    for (int i = 0; i < width && copy; ++i) b.at(i, y) = b.at(i, y - 1);
    if (copy) {
      b.at(run(rng) * 997 % width, y) ^= 1;
      continue;
    }
    while (x < width) {
      int n = run(rng);
      for (int i = 0; i < n && x < width; ++i, ++x) b.at(x, y) = 1;
      x += run(rng);
    }
  }
  return b;
}

// Default settings of a run, as the driver hands them to the converter.
inline qmv::ImageRecord default_settings() {
  qmv::ImageRecord r;
  r.magic = qmv::IMAGE_RECORD_MAGIC;
  r.scale = 1.0;
  r.density = 300.0;
  r.skip_factor = -1;
  r.image_mode = 5;
  r.color = 7;
  return r;
}

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::init_catalog(shell::CatalogEdition::group4);
  }
  void TearDown() override { shell::clear_current_output(); }

  std::string path(const std::string& name) const { return dir_.file(name); }

  // Converts `input` into `output` with captured streams.
  shell::Status convert(const std::string& input, const std::string& output,
                        std::uint16_t flags = 0) {
    std::string out_path = output;
    qmv::ImageRecord settings = default_settings();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    state_ = std::make_unique<g4export::Group4ExportState>(export_format_);
    shell::Status status = g4export::convert_qmv_to_group4(input, out_path, settings, flags, *state_);
    out_ = ::testing::internal::GetCapturedStdout();
    err_ = ::testing::internal::GetCapturedStderr();
    return status;
  }

  // What the last conversion left in the state made for it.
  const g4export::Group4ExportState& state() const { return *state_; }

  testing_support::TempDir dir_;
  std::int16_t export_format_ = g4export::GROUP4_FORMAT_MORVANE;  // of the next conversion
  std::unique_ptr<g4export::Group4ExportState> state_;
  std::string out_;
  std::string err_;
};

// What a Morvane Group 4 file holds: its strips, and the trailer and image record behind them.
struct MorvaneFile : group4_oracle::MorvaneStrips {
  qmv::QmvTrailer trailer;
  qmv::ImageRecord record;
  Bytes bytes;
};

inline MorvaneFile read_morvane(const std::string& path) {
  MorvaneFile m;
  m.bytes = testing_support::read_file(path);
  const Bytes& b = m.bytes;
  std::string error;
  const bool read = group4_oracle::read_morvane_strips(b, m, error);
  EXPECT_TRUE(read) << path << ": " << error;
  if (!read) return m;
  m.trailer = qmv::decode_qmv_trailer(std::span<const std::uint8_t, 344>(b.data() + b.size() - 344, 344));
  const qmv::QmvTrailerEntry& record = m.trailer.entries[1];
  EXPECT_LE(std::uint64_t{record.offset} + 208, b.size());
  if (std::uint64_t{record.offset} + 208 > b.size()) return m;
  m.record = qmv::decode_image_record(std::span<const std::uint8_t, 208>(b.data() + record.offset, 208));
  return m;
}

using group4_oracle::decode_morvane;

// A copy of the built qmvg4 in a temporary directory, configured by the test.
class Qmvg4Copy : public ::testing::Test {
 protected:
  // Configures the copy through its first-start menu: "1" Morvane Group 4, "2" CALS (which
  // asks fewer questions).
  void configure(const std::string& kind) {
    const testing_support::RunResult r = prog_.first_start(kind == "2" ? testing_support::kQmvg4CalsAnswers
                                                                       : testing_support::kQmvg4MorvaneAnswers);
    ASSERT_FALSE(r.timed_out);
    ASSERT_EQ(r.signal, 0);
  }
  testing_support::RunResult run(const std::vector<std::string>& args) const { return prog_.run(args); }
  std::string file(const std::string& name) const { return prog_.file(name); }

  const testing_support::ProgramCopy prog_{"programs/qmvg4"};
};

}  // namespace g4test
