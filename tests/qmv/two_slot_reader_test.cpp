/*
 * Checks the reader that delivers a file as 16-bit words, high byte first, through two numbered
 * slots. The end of the data comes back as a word value, so Buferror and buf_read_failed are asked
 * for the reason. Slots outlive a single test, which is why each test closes what it opened: the
 * next one expects to get slot 0.
 */
#include "qmv/two_slot_reader.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

#include "test_support.h"

using testing_support::Bytes;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

Bytes counting_words(std::size_t bytes) {
  Bytes b(bytes);
  // Word i holds the number i: bytes 512 and 513 are 0x01 and 0x00, which make word 256.
  for (std::size_t i = 0; i < bytes; ++i) b[i] = static_cast<std::uint8_t>(i % 2 == 0 ? (i / 2) >> 8 : (i / 2));
  return b;
}

}  // namespace

TEST(TwoSlotReader, DeliversEveryWholeWordThenTheEnd) {
  struct Case { std::size_t file_bytes; std::size_t words; };
  const Case cases[] = {{0, 0}, {4, 2}, {5, 2}, {49152, 24576}, {49153, 24576}, {49154, 24577}, {100001, 50000}};
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir.file("a.qmv"), counting_words(c.file_bytes));
    int slot = qmv::Bufopen(dir.file("a.qmv"));
    ASSERT_EQ(slot, 0);
    for (std::size_t i = 0; i < c.words; ++i) {
      std::uint16_t w = qmv::Bufgetw(slot);
      if (w != static_cast<std::uint16_t>(i)) {
        ADD_FAILURE() << "word " << i << " of " << c.file_bytes << " bytes is " << w;
        // One lost byte would put all later words wrong too, so the first mismatch is enough.
        break;
      }
    }
    EXPECT_EQ(qmv::Bufgetw(slot), qmv::BUF_END_OF_DATA) << c.file_bytes;
    EXPECT_EQ(qmv::Buferror(), qmv::BUFERROR_END_OF_DATA);
    qmv::Bufclose(slot);
  }
}

TEST(TwoSlotReader, OddByteIsKeptForTheNextWord) {
  TempDir dir;
  write_file(dir.file("a.qmv"), Bytes{0x00, 0x02, 0x01, 0x00, 0xAB});
  int slot = qmv::Bufopen(dir.file("a.qmv"));
  EXPECT_EQ(qmv::Bufgetw(slot), 0x0002);
  EXPECT_EQ(qmv::Bufgetw(slot), 0x0100);
  EXPECT_EQ(qmv::Bufgetw(slot), qmv::BUF_END_OF_DATA);
  // The temporary stream closes at the end of this statement, so 0xCD is in the file before the
  // next read. That read joins it to the held 0xAB, which also shows that reaching the end is not
  // final.
  std::ofstream(dir.file("a.qmv"), std::ios::binary | std::ios::app).put(static_cast<char>(0xCD));
  EXPECT_EQ(qmv::Bufgetw(slot), 0xABCD);
  qmv::Bufclose(slot);
}

TEST(TwoSlotReader, SlotsAreLimitedAndAFailedOpenHoldsNothing) {
  TempDir dir;
  write_file(dir.file("a.qmv"), Bytes{1, 2});
  int first = qmv::Bufopen(dir.file("a.qmv"));
  int second = qmv::Bufopen(dir.file("a.qmv"));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(qmv::Bufopen(dir.file("a.qmv")), -1);
  EXPECT_EQ(qmv::Buferror(), qmv::BUFERROR_NO_FREE_SLOT);
  qmv::Bufclose(first);
  EXPECT_EQ(qmv::Bufopen(dir.file("missing.qmv")), -1);
  EXPECT_EQ(qmv::Buferror(), qmv::BUFERROR_OPEN_FAILED);
  // Getting slot 0 here proves that the failed open did not keep it, as slot 1 is still in use.
  EXPECT_EQ(qmv::Bufopen(dir.file("a.qmv")), 0);
  EXPECT_EQ(qmv::Bufgetw(0), 0x0102);
  qmv::Bufclose(0);
  qmv::Bufclose(1);
  EXPECT_EQ(qmv::Bufgetw(1), qmv::BUF_END_OF_DATA);  // closed
}

TEST(TwoSlotReader, AFailedReadIsToldApartFromTheEndOfTheData) {
  TempDir dir;
  write_file(dir.file("a.qmv"), Bytes{0x00, 0x02});
  ASSERT_EQ(::mkdir(dir.file("d.qmv").c_str(), 0755), 0);  // opens, but every read fails
  int file = qmv::Bufopen(dir.file("a.qmv"));
  int directory = qmv::Bufopen(dir.file("d.qmv"));
  ASSERT_EQ(directory, 1);
  EXPECT_EQ(qmv::Bufgetw(file), 0x0002);
  EXPECT_EQ(qmv::Bufgetw(file), qmv::BUF_END_OF_DATA);
  EXPECT_FALSE(qmv::buf_read_failed(file));
  EXPECT_EQ(qmv::Bufgetw(directory), qmv::BUF_END_OF_DATA);
  // Buferror gives the same code as for a real end, so only buf_read_failed, asked per slot,
  // separates the two.
  EXPECT_EQ(qmv::Buferror(), qmv::BUFERROR_END_OF_DATA);
  EXPECT_TRUE(qmv::buf_read_failed(directory));
  qmv::Bufclose(directory);
  EXPECT_FALSE(qmv::buf_read_failed(directory));  // closed
  qmv::Bufclose(file);
}
