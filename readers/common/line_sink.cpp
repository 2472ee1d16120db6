/*
 * Turns runs, bitmap lines or finished records into big-endian line records and sends them to a
 * QMV word file or a buffered slot. The open call picks the backend, write_header() sets the count
 * rule and zeroes the line counter, and finish() settles the count and closes. Each line passes
 * take_line() before its record goes out, so that one method decides whether the line is written,
 * dropped or refused. write_header() has to come before the lines, because mirroring and counting
 * use the width and count it stores.
 */
#include "readers/common/line_sink.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "platform/endian.h"
#include "qmv/bitmap_runs.h"
#include "qmv/bufio.h"
#include "qmv/file_error.h"
#include "qmv/word_file.h"

namespace readers::common {

shell::Status LineSink::open_word_file(const std::string& path) {
  // An output still open from an earlier use is closed as it stands, without padding or a header
  // rewrite.
  abandon();
  const shell::Status status = qmv::qmv_open(path);
  if (status != shell::ERR_NONE) return status;
  backend_ = Backend::word_file;
  // qmv_open hands back only a status, so the later word-file calls address slot 0.
  slot_ = 0;
  return shell::ERR_NONE;
}

shell::Status LineSink::open_buffered(const std::string& path, OpenReport report, std::size_t write_block) {
  abandon();
  const shell::Status status = qmv::bufio_open(path, qmv::BufioMode::create, slot_, write_block);
  if (status != shell::ERR_NONE) {
    if (status == shell::ERR_OPEN_FAILED && report == OpenReport::system_error) qmv::print_file_error(path, errno);
    slot_ = -1;
    return status;
  }
  backend_ = Backend::buffered;
  return shell::ERR_NONE;
}

shell::Status LineSink::put_bytes(const std::uint8_t* bytes, std::size_t length) {
  return qmv::bufio_write(slot_, bytes, length) == static_cast<std::int64_t>(length) ? shell::ERR_NONE
                                                                                      : shell::ERR_WRITE_FAILED;
}

shell::Status LineSink::put_record(const std::uint8_t* record, std::size_t length) {
  if (backend_ == Backend::buffered) return put_bytes(record, length);
  // qmv_put_line takes its length in 16-bit words, not bytes, hence the halving.
  return qmv::qmv_put_line(slot_, record, length / 2) == shell::ERR_NONE ? shell::ERR_NONE : shell::ERR_WRITE_FAILED;
}

shell::Status LineSink::write_header(std::uint16_t lines, std::uint16_t width, LineCount count) {
  if (backend_ == Backend::none) return shell::ERR_BAD_SLOT;
  // A counted header is rewritten at the end by rewinding, which finish() does only through the
  // buffered slot.
  if (backend_ == Backend::word_file && count == LineCount::counted) return shell::ERR_BAD_DATA;
  count_ = count;
  header_lines_ = lines;
  width_ = width;
  lines_written_ = 0;
  if (backend_ == Backend::word_file) {
    shell::Status status = qmv::qmv_put_word(slot_, lines);
    if (status == shell::ERR_NONE) status = qmv::qmv_put_word(slot_, width);
    return status == shell::ERR_NONE ? status : shell::ERR_WRITE_FAILED;
  }
  std::uint8_t header[4];
  platform::put_be16(header, lines);
  platform::put_be16(header + 2, width);
  return put_bytes(header, sizeof header);
}

shell::Status LineSink::take_line(bool& skip) {
  skip = false;
  if (backend_ == Backend::none) return shell::ERR_BAD_SLOT;
  // With a header count of 3, the fourth line sets `skip` and leaves the counter at 3; the caller
  // then returns ERR_NONE without writing. A counted sink reports an error instead, because its
  // total must fit the 16-bit header word.
  if (count_ == LineCount::exact) {
    skip = lines_written_ >= header_lines_;
  } else if (lines_written_ >= MAX_QMV_LINES) {
    return shell::ERR_IMAGE_TOO_LARGE;
  }
  if (!skip) ++lines_written_;
  return shell::ERR_NONE;
}

shell::Status LineSink::write_runs(const RunBuilder& runs) {
  bool skip = false;
  shell::Status status = take_line(skip);
  if (status != shell::ERR_NONE || skip) return status;
  // The runs that lie inside this sink's width; the builder has already joined and ordered
  // them, so only the clipping of its last runs can be left to do.
  const std::vector<Run>& all = runs.runs();
  // Needed when the builder's width is larger than the sink's. Runs starting at or beyond the
  // width are dropped here; one that merely reaches past it is cut by the min in first_of.
  std::size_t count = all.size();
  while (count > 0 && all[count - 1].x0 >= width_) --count;
  const std::uint32_t w = width_;
  // Mirroring swaps the ends of a run: at width 100, columns 10..30 become the pair 70, 90, and a
  // run 90..120 is cut to 0, 10.
  auto first_of = [&](std::size_t k) { return static_cast<std::uint16_t>(w - std::min(all[k].x1, w)); };
  auto second_of = [&](std::size_t k) { return static_cast<std::uint16_t>(w - all[k].x0); };

  // The record is made here whole, rightmost run first, and handed on in one piece.
  record_.resize(2 + 4 * count);
  std::uint8_t* p = record_.data();
  platform::put_be16(p, static_cast<std::uint16_t>(count));
  p += 2;
  // Going backwards makes the mirrored pairs ascend: at width 100, runs 10..30 and 50..60 give the
  // words 2, 40, 50, 70, 90.
  for (std::size_t k = count; k-- > 0; p += 4) {
    platform::put_be16(p, first_of(k));
    platform::put_be16(p + 2, second_of(k));
  }
  return put_record(record_.data(), record_.size());
}

shell::Status LineSink::write_empty_line() {
  bool skip = false;
  shell::Status status = take_line(skip);
  if (status != shell::ERR_NONE || skip) return status;
  if (backend_ == Backend::buffered) {
    // An empty line is still a record: a count word of 0 with no pairs after it.
    const std::uint8_t zero[2] = {0, 0};
    return put_bytes(zero, sizeof zero);
  }
  status = qmv::qmv_begin_line(slot_, 0);
  qmv::qmv_end_line(slot_, false);
  return status == shell::ERR_NONE ? status : shell::ERR_WRITE_FAILED;
}

shell::Status LineSink::write_record(std::span<const std::uint16_t> big_endian_words) {
  bool skip = false;
  shell::Status status = take_line(skip);
  if (status != shell::ERR_NONE || skip) return status;
  if (big_endian_words.empty()) return shell::ERR_BAD_DATA;
  return put_record(reinterpret_cast<const std::uint8_t*>(big_endian_words.data()), 2 * big_endian_words.size());
}

std::uint16_t* LineSink::record_room(std::size_t words) {
  if (backend_ != Backend::buffered) return nullptr;
  return reinterpret_cast<std::uint16_t*>(qmv::bufio_room(slot_, 2 * words));
}

shell::Status LineSink::commit_record(std::size_t words) {
  bool skip = false;
  shell::Status status = take_line(skip);
  if (status != shell::ERR_NONE || skip) return status;  // a skipped record is left in the room unwritten
  if (words == 0) return shell::ERR_BAD_DATA;
  return qmv::bufio_commit(slot_, 2 * words) == static_cast<std::int64_t>(2 * words) ? shell::ERR_NONE
                                                                                      : shell::ERR_WRITE_FAILED;
}

shell::Status LineSink::write_bitmap(std::span<const std::uint8_t> bitmap, int start_colour) {
  // Rounds up to whole bytes, so a width of 17 needs 3 bytes.
  if (bitmap.size() < (std::size_t{width_} + 7) / 8) return shell::ERR_BAD_DATA;
  const std::size_t most = qmv::max_line_record_words(width_);
  // Room is asked for the longest record this width can give, since the real length is known only
  // after the conversion.
  std::uint16_t* const room = record_room(most);
  std::uint16_t* record = room;
  if (record == nullptr) {
    try {
      bitmap_record_.resize(most);
    } catch (const std::bad_alloc&) {
      return shell::ERR_NO_MEMORY;
    }
    record = bitmap_record_.data();
  }
  // The previous record's length goes in and the new one comes out, so this member has to persist
  // from line to line.
  bitmap_record_words_ =
      qmv::bitmap_to_qmv_line(bitmap.data(), record, width_, start_colour, bitmap_record_words_, dense_search_);
  // The test is on `room` because `record` is non-null on both paths by now. Either call runs
  // take_line() itself, so the line is counted once and must not be counted here as well.
  return room != nullptr ? commit_record(bitmap_record_words_) : write_record({record, bitmap_record_words_});
}

shell::Status LineSink::finish() {
  if (backend_ == Backend::none) return shell::ERR_BAD_SLOT;
  shell::Status status = shell::ERR_NONE;
  // Each padding line advances lines_written_, which ends the loop: a header of 10 with 7 lines
  // written gets three empty records.
  if (count_ == LineCount::exact) {
    while (status == shell::ERR_NONE && lines_written_ < header_lines_) status = write_empty_line();
  } else {
    // The four new header bytes land on those write_header() put at the start. take_line() stops a
    // counted sink at 65535 lines, so the cast to 16 bits loses nothing.
    status = qmv::bufio_rewind(slot_);
    std::uint8_t header[4];
    platform::put_be16(header, static_cast<std::uint16_t>(lines_written_));
    platform::put_be16(header + 2, width_);
    if (status == shell::ERR_NONE) status = put_bytes(header, sizeof header);
  }
  // Flush and close run even when an earlier step failed, so the slot is given back on every path
  // past the backend check.
  shell::Status flushed = backend_ == Backend::word_file ? qmv::qmv_flush(slot_) : qmv::bufio_flush(slot_);
  shell::Status closed = backend_ == Backend::word_file ? qmv::qmv_close(slot_) : qmv::bufio_close(slot_);
  backend_ = Backend::none;
  slot_ = -1;
  if (status == shell::ERR_NONE && (flushed != shell::ERR_NONE || closed != shell::ERR_NONE))
    status = shell::ERR_WRITE_FAILED;
  return status == shell::ERR_NONE ? status : shell::ERR_WRITE_FAILED;
}

shell::Status open_input_and_output(InputFile& input, const std::string& input_path, LineSink& sink,
                                    const std::string& output_path, OpenReport report) {
  // When the output fails to open, the input stays open until its owner closes or destroys it.
  const shell::Status status = input.open(input_path, report);
  return status == shell::ERR_NONE ? sink.open_buffered(output_path, report) : status;
}

void LineSink::abandon() {
  // A failed output the driver deletes: how its close went changes nothing.
  if (backend_ == Backend::word_file) (void)qmv::qmv_close(slot_);
  if (backend_ == Backend::buffered) (void)qmv::bufio_close(slot_);
  // With no backend set, a later abandon(), such as the destructor's, finds nothing to close.
  backend_ = Backend::none;
  slot_ = -1;
}

}  // namespace readers::common
