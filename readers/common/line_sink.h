// The line-record sink: the one way a reader writes its QMV output. It creates the file
// (through the QMV word file or a buffered file slot, both of which record it as the current
// output for the driver), writes the two header words, one line record per line, and at the
// end makes the header's line count equal the records that follow it.
//
// Typical use:
//   LineSink sink;
//   status = sink.open_buffered(output_path, OpenReport::system_error);
//   status = sink.write_header(lines, width, LineCount::exact);
//   per line: runs.clear(); ...runs.add(x0, x1)...; status = sink.write_runs(runs);
//   status = sink.finish();          // pads or rewrites the header, flushes and closes
// A sink that goes away without finish() closes its file without writing what it holds; the
// driver deletes such a partial output after the failure status the reader returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "qmv/bitmap_runs.h"
#include "qmv/bufio.h"
#include "readers/common/input_file.h"
#include "readers/common/run_builder.h"
#include "shell/status.h"

namespace readers::common {

// How the header's line count is kept true.
enum class LineCount {
  // The header says how many lines there are: finish() pads missing lines with empty
  // records, and lines beyond the count are dropped.
  exact,
  // The data say where lines end: every line is written, and finish() rewrites the header
  // words with the number written and the width in force (buffered output only). A line
  // beyond the 65535th is ERR_IMAGE_TOO_LARGE.
  counted,
};

inline constexpr std::uint32_t MAX_QMV_LINES = 65535;
inline constexpr std::uint32_t MAX_QMV_WIDTH = 65535;

class LineSink {
 public:
  LineSink() = default;
  ~LineSink() { abandon(); }
  LineSink(const LineSink&) = delete;
  LineSink& operator=(const LineSink&) = delete;

  // Creates the output through the QMV word file: the statuses of qmv_open (ERR_OPEN_FAILED,
  // ERR_QMV_SLOT_BUSY, ERR_WRITE_FAILED), never reported here. Allows LineCount::exact only.
  [[nodiscard]] shell::Status open_word_file(const std::string& path);

  // Creates the output through a buffered file slot that writes blocks of `write_block`
  // bytes: ERR_OPEN_FAILED (reported as `report` asks), ERR_NO_MEMORY, ERR_NO_FREE_SLOT.
  [[nodiscard]] shell::Status open_buffered(const std::string& path, OpenReport report,
                                            std::size_t write_block = qmv::BUFIO_BUFFER_BYTES);

  // Writes the header words. For LineCount::counted, `lines` and `width` are placeholders
  // that finish() replaces. ERR_WRITE_FAILED; ERR_BAD_DATA for a counted word-file output.
  [[nodiscard]] shell::Status write_header(std::uint16_t lines, std::uint16_t width, LineCount count);

  // Changes the width that records are mirrored against (and that a counted header gets).
  void set_width(std::uint16_t width) { width_ = width; }
  std::uint16_t width() const { return width_; }

  // Writes one line record from the runs (mirrored against the sink's width, rightmost run
  // first; runs reaching past the width are clipped). ERR_WRITE_FAILED, ERR_IMAGE_TOO_LARGE.
  [[nodiscard]] shell::Status write_runs(const RunBuilder& runs);
  [[nodiscard]] shell::Status write_empty_line();
  // Writes a finished record whose words are already big-endian in memory (as
  // qmv::bitmap_to_qmv_line makes them): the count word, then the pairs.
  [[nodiscard]] shell::Status write_record(std::span<const std::uint16_t> big_endian_words);

  // Writes the record of one bitmap line of the sink's width (pixel 0 in the top bit of the
  // first byte), made by qmv::bitmap_to_qmv_line: pixels whose bit differs from
  // `start_colour` are foreground. ERR_BAD_DATA when `bitmap` holds fewer bytes than the width
  // needs; ERR_NO_MEMORY; the statuses of write_record.
  [[nodiscard]] shell::Status write_bitmap(std::span<const std::uint8_t> bitmap, int start_colour);

  std::uint32_t lines_written() const { return lines_written_; }

  // Completes the file: pads (exact) or rewrites the header (counted), flushes, closes.
  // ERR_NONE or ERR_WRITE_FAILED. The sink is closed afterwards either way.
  [[nodiscard]] shell::Status finish();

  // Closes without writing anything more.
  void abandon();

 private:
  enum class Backend { none, word_file, buffered };
  // ERR_NONE when a line may be written, with `skip` set when an exact count is full.
  [[nodiscard]] shell::Status take_line(bool& skip);
  [[nodiscard]] shell::Status put_bytes(const std::uint8_t* bytes, std::size_t length);
  // One finished record (big-endian words, `length` bytes) to either backend.
  [[nodiscard]] shell::Status put_record(const std::uint8_t* record, std::size_t length);
  // Room for a record of up to `words` words made in place, to be written by commit_record:
  // for buffered output only (null otherwise, or when the room cannot be had: write_bitmap
  // then makes the record in its own buffer).
  std::uint16_t* record_room(std::size_t words);
  // Writes the record of `words` big-endian words made in the room record_room gave, as
  // write_record does.
  [[nodiscard]] shell::Status commit_record(std::size_t words);

  Backend backend_ = Backend::none;
  int slot_ = -1;
  LineCount count_ = LineCount::exact;
  std::uint16_t header_lines_ = 0;
  std::uint16_t width_ = 0;
  std::uint32_t lines_written_ = 0;
  std::vector<std::uint8_t> record_;
  std::vector<std::uint16_t> bitmap_record_;  // words made by qmv::bitmap_to_qmv_line
  std::size_t bitmap_record_words_ = 0;        // the last such record's length
  // How its dense lines are searched, asked of the processor once per sink, not per line.
  qmv::DenseSearch dense_search_ = qmv::fastest_dense_search();
};

// The start of every reader that writes through a buffered slot: opens the input for
// reading, then creates the output, each failed open reported as `report` asks. ERR_NONE,
// or the status of the open that failed (the output is not created when the input fails).
[[nodiscard]] shell::Status open_input_and_output(InputFile& input, const std::string& input_path, LineSink& sink,
                                    const std::string& output_path, OpenReport report);

}  // namespace readers::common
