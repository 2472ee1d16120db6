// The ScanGraphics RLE reader: the converter of scgqmv.
//
// The data are 16-bit words in 512-byte blocks. Word 1 of the first data block counts the
// empty lines at the top of the image; the data start at the word the header names. Every
// later block opens with two words that are not data and resumes at its word 3. A line is a
// list of transition columns (the columns alternate between the start of a foreground run and
// the column just behind it) closed by 0xFFFF and the line's number, counted from 1 from the
// top of the image; 0xFFFE ends the image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qmv/image_record.h"
#include "readers/common/input_file.h"
#include "readers/scangraphics/scangraphics_header.h"
#include "shell/status.h"

namespace readers::scangraphics {

inline constexpr std::uint16_t SCANGRAPHICS_END_OF_IMAGE = 0xFFFE;
inline constexpr std::uint16_t SCANGRAPHICS_END_OF_LINE = 0xFFFF;

// The data words in file order, with the two words that open every later block stepped over.
class DataWords {
 public:
  DataWords(common::InputFile& input, const ScanGraphicsHeader& header) : input_(input), order_(header.order) {}

  // Positions the input at the first data word, the header's word of the first block.
  [[nodiscard]] shell::Status start(const ScanGraphicsHeader& header);

  // The next data word in host order. ERR_NONE; ERR_PREMATURE_EOF when the file ends where a
  // word is due; ERR_READ_FAILED when reading fails or a block start cannot be stepped over.
  [[nodiscard]] shell::Status next(std::uint16_t& word);

 private:
  common::InputFile& input_;
  common::ByteOrder order_;
  std::uint32_t block_offset_ = 0;  // in-block offset of the next word
};

// Called with each word just read and the in-block offset it was read at, which becomes that
// of the next word. A word read at offset 512 is word 1 of the next block: it is replaced by
// that block's word 3, word 2 stepped over. ERR_NONE or ERR_READ_FAILED.
[[nodiscard]] shell::Status skip_scangraphics_block_start(std::uint16_t& word, common::InputFile& input, common::ByteOrder order,
                                            std::uint32_t& block_offset);

// One line's transitions, kept strictly ascending: a transition at the column of the one kept
// last cancels it (touching runs join, empty runs vanish); one below it is ERR_BAD_DATA. A
// column beyond the width is reported ("Error: Run (0x%x) exceeds image width (%u)") and
// taken as the width. So at most width + 1 transitions are ever held.
class TransitionList {
 public:
  explicit TransitionList(std::uint16_t width);
  [[nodiscard]] shell::Status add(std::uint16_t column);
  void clear() { columns_.clear(); }
  const std::vector<std::uint16_t>& columns() const { return columns_; }

 private:
  std::uint16_t width_;
  std::vector<std::uint16_t> columns_;
};

// The converter (interface of driver::Converter). Writes exactly the header's line count:
// the leading empty lines count among them, lines the markers skip or the end code leaves
// are empty, and lines beyond the count are dropped.
[[nodiscard]] shell::Status convert_scangraphics_file(const std::string& input_path, std::string& output_path,
                                        qmv::ImageRecord& image, std::uint16_t flags);

}  // namespace readers::scangraphics
