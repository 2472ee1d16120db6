/*
 * Checks that StripBytes hands out exactly the bytes of the strip it was started on, whatever was
 * read before. Each test writes a small file, calls allocate once and then starts several strips
 * on the same object, so that bytes kept from an earlier strip would show up as wrong data in a
 * later one.
 */
#include "readers/strips/strip_bytes.h"

#include <gtest/gtest.h>

#include "test_support.h"

using testing_support::Bytes;
using testing_support::TempDir;

namespace {

// The bytes of one strip, read one by one until the strip says it has ended.
Bytes strip_bytes(readers::strips::StripBytes& strip, std::uint64_t offset, std::uint64_t count, shell::Status& end) {
  strip.start(offset, count);
  Bytes out;
  std::uint8_t b = 0;
  while ((end = strip.next(b)) == shell::ERR_NONE) out.push_back(b);
  return out;
}

}  // namespace

TEST(StripBytes, HandsOutEachStripsOwnBytesInAnyOrder) {
  TempDir dir;
  Bytes file(200000);
  // i * 7 alone repeats every 256 bytes; adding i / 256 shifts each block by one, so byte 0 is 0
  // but byte 256 is 1, and a read from the neighbouring block is noticed.
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  testing_support::write_file(dir.file("f"), file);
  platform::File input = platform::File::open_read(dir.file("f"));
  readers::strips::StripBytes strip(input, false);
  ASSERT_EQ(strip.allocate(), 0);
  struct Case { std::uint64_t offset, count; };
  // The order jumps forwards and backwards on purpose. {199990, 10} ends exactly at the end of the
  // file, {0, 0} has to fail on its first byte, and {120, 200} overlaps the first two strips.
  const Case cases[] = {{100, 50}, {150, 70000}, {10, 5}, {199990, 10}, {0, 0}, {65536, 65536}, {120, 200}};
  for (const auto& c : cases) {
    shell::Status end = 0;
    const Bytes got = strip_bytes(strip, c.offset, c.count, end);
    EXPECT_EQ(got, Bytes(file.begin() + static_cast<std::ptrdiff_t>(c.offset),
                         file.begin() + static_cast<std::ptrdiff_t>(c.offset + c.count)))
        << c.offset;
    EXPECT_EQ(end, shell::ERR_READ_FAILED);  // asking past the strip
  }
}

TEST(StripBytes, AStripPastTheEndOfTheFileFailsWhereTheFileEnds) {
  TempDir dir;
  testing_support::write_file(dir.file("f"), Bytes{1, 2, 3, 4, 5});
  platform::File input = platform::File::open_read(dir.file("f"));
  readers::strips::StripBytes strip(input, false);
  ASSERT_EQ(strip.allocate(), 0);
  shell::Status end = 0;
  EXPECT_EQ(strip_bytes(strip, 3, 10, end), (Bytes{4, 5}));
  EXPECT_EQ(end, shell::ERR_READ_FAILED);
  EXPECT_EQ(strip_bytes(strip, 0, 3, end), (Bytes{1, 2, 3}));  // the failure leaves the window usable
  std::uint8_t buffer[4];
  // start returns no status, so an offset past the end of the file only shows in the read that
  // follows.
  strip.start(100, 4);
  EXPECT_EQ(strip.read(buffer, 4), shell::ERR_READ_FAILED);
}

TEST(StripBytes, ReversesTheBitsOfEveryByte) {
  TempDir dir;
  testing_support::write_file(dir.file("f"), Bytes{0x80, 0x01, 0xF0, 0x3C});
  platform::File input = platform::File::open_read(dir.file("f"));
  readers::strips::StripBytes strip(input, true);
  ASSERT_EQ(strip.allocate(), 0);
  shell::Status end = 0;
  EXPECT_EQ(strip_bytes(strip, 0, 4, end), (Bytes{0x01, 0x80, 0x0F, 0x3C}));
  // Reversing the kept bytes a second time would give 0x01 and 0xF0, the bytes as they stand in
  // the file.
  EXPECT_EQ(strip_bytes(strip, 1, 2, end), (Bytes{0x80, 0x0F}));  // from the window, reversed once
}
