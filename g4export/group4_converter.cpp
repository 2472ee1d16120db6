/*
 * Converts a QMV raster into a Group 4 file: Morvane output in strips of 512 lines, CALS output as
 * a single strip. convert_qmv_to_group4 reads the height and width, opens the output with its
 * head, codes each strip between begin_strip and end_strip, and then has the file finished. One
 * Group4ExportState carries the handle, strip tables and transition lists through all these steps.
 * The input is read as one forward sequence of words, so the strips must be coded in order.
 */
#include "g4export/group4_converter.h"

#include <cerrno>
#include <cstring>

#include "ccitt/group4_encoder.h"
#include "g4export/cals_header.h"
#include "g4export/export_state.h"
#include "g4export/group4_strip.h"
#include "g4export/morvane_file.h"
#include "platform/file.h"
#include "qmv/byte_order.h"
#include "qmv/read_image_record.h"
#include "qmv/two_slot_reader.h"
#include "shell/message_ids.h"
#include "shell/messages.h"
#include "shell/output.h"

namespace g4export {
namespace {

// The input's slot of the two-slot reader, closed on every way out.
class QmvInput {
 public:
  explicit QmvInput(const std::string& path) : slot_(qmv::Bufopen(path)) {}
  ~QmvInput() { close(); }
  // A copy would hold the same slot number and close it a second time.
  QmvInput(const QmvInput&) = delete;
  QmvInput& operator=(const QmvInput&) = delete;
  bool is_open() const { return slot_ >= 0; }
  // Gives the next word, so the object itself can be handed to code_group4_strip as its source of
  // words.
  std::uint16_t operator()() { return qmv::Bufgetw(slot_); }
  // Whether the end of the words was a failed read rather than the end of the file.
  bool read_failed() const { return qmv::buf_read_failed(slot_); }
  void close() {
    if (slot_ >= 0) qmv::Bufclose(slot_);
    // Forgetting the slot makes a second close harmless: the destructor still runs after an
    // explicit close.
    slot_ = -1;
  }

 private:
  int slot_;
};

void release_transition_lists(Group4ExportState& state) {
  state.coding_line = ccitt::TransitionList();
  state.reference_line = ccitt::TransitionList();
}

// Sizes both lists for one line of `width` pixels plus the spare entries. If either allocation
// fails, both are released, so the state never keeps just one of them.
bool allocate_transition_lists(Group4ExportState& state, std::uint16_t width) {
  release_transition_lists(state);
  try {
    const std::size_t entries = std::size_t{width} + ccitt::TRANSITION_LIST_SPARE;
    state.coding_line.resize(entries);
    state.reference_line.resize(entries);
  } catch (const std::bad_alloc&) {
    release_transition_lists(state);
    return false;
  }
  return true;
}

// Closes an output given up on; nothing is pending afterwards.
void drop_output(Group4ExportState& state) {
  state.strip_count = 0;
  state.output_handle.close();
  state.output_handle = platform::File();
}

// Messages 80-82 for an output name that is taken, by a file or any other entry.
[[nodiscard]] shell::Status refuse_existing_output(const std::string& input_path, const std::string& output_path) {
  shell::print_message(shell::Stream::out, shell::MSG_OUTPUT_EXISTS, {output_path});
  shell::print_message(shell::Stream::out, shell::MSG_CONVERSION_ABORTED, {input_path, output_path});
  shell::print_message(shell::Stream::out, shell::MSG_REMOVE_TARGET, {output_path});
  return shell::ERR_OUTPUT_EXISTS;
}

// The conversion's status for a failure of open_group4_output: each as what it is.
[[nodiscard]] shell::Status open_failure_status(int failure) {
  // Takes the codes other than OUTPUT_NAME_TAKEN, which the caller handles first with its own
  // messages.
  switch (failure) {
    case OUTPUT_HEAD_NOT_WRITTEN: return shell::ERR_WRITE_FAILED;
    case shell::ERR_UNSUPPORTED_CODING: return shell::ERR_UNSUPPORTED_CODING;
    default: return shell::ERR_OPEN_FAILED;  // not created, or the CALS header's source unreadable
  }
}

}  // namespace

// Returns the lines per strip on success and a failure code otherwise; the caller takes a negative
// result as failure. After a failed create or head the handle is already closed, so the caller has
// nothing to drop.
int open_group4_output(Group4ExportState& state, const std::string& output_path, std::uint16_t lines,
                       std::uint16_t width, const std::string& input_path, const qmv::ImageRecord& settings) {
  state.output_trailer = qmv::QmvTrailer();
  state.export_record = settings;
  qmv::read_image_record(input_path, state.export_record);  // a record neither gives keeps the settings
  // Set after the record is read, so this image's real size and the new output's name replace
  // whatever the stored record held.
  state.export_record.lines = lines;
  state.export_record.width = width;
  state.export_record.name.fill('\0');
  // The copy stops one short of IMAGE_NAME_CHARS, so a zero from the fill still ends a long name.
  std::memcpy(state.export_record.name.data(), output_path.data(),
              std::min(output_path.size(), qmv::IMAGE_NAME_CHARS - 1));

  const bool cals = state.export_format == GROUP4_FORMAT_CALS;
  const int lines_per_strip = cals ? lines : LINES_PER_STRIP;
  // Rounds up: 512 lines give 1023 / 512 = 1 strip, 1000 lines give 1511 / 512 = 2. The tallest
  // 16-bit image, 65535 lines, gives 128.
  const int strip_count = cals ? 1 : (lines + LINES_PER_STRIP - 1) / LINES_PER_STRIP;
  if (strip_count >= STRIP_SLOTS) return shell::ERR_UNSUPPORTED_CODING;
  state.strip_count = static_cast<std::uint16_t>(strip_count);
  state.strip_offsets.fill(0);
  state.strip_byte_counts.fill(0);

  // Created only where the name is free, so what stands there is never written through.
  state.output_handle = shell::create_new_output_file(output_path);
  if (!state.output_handle.is_open()) {
    // Read before drop_output, which replaces the handle that holds the error.
    const bool taken = state.output_handle.error() == EEXIST;
    drop_output(state);
    return taken ? OUTPUT_NAME_TAKEN : OUTPUT_NOT_CREATED;
  }
  int failure = 0;
  if (cals) {
    const shell::Status status = write_cals_header(state.output_handle, input_path, lines, width,
                                                   state.export_record, state.used_moo_path);
    // Only a short write is the output's failure; any other status is put down to the source of
    // the header.
    if (status == shell::ERR_SHORT_WRITE) failure = OUTPUT_HEAD_NOT_WRITTEN;
    else if (status != shell::ERR_NONE) failure = OUTPUT_HEAD_UNREADABLE;
    // The strip follows the header; a position that cannot be set would put it elsewhere.
    else if (!state.output_handle.seek(CALS_HEADER_BYTES)) failure = OUTPUT_HEAD_NOT_WRITTEN;
  } else {
    std::uint8_t head[4];
    // The head is the height and then the width, high byte first: 1000 lines of 1728 pixels give
    // 03 E8 06 C0. The first strip then starts at offset 4.
    qmv::put_be16(head, lines);
    qmv::put_be16(head + 2, width);
    if (!state.output_handle.write_all(head, sizeof head)) failure = OUTPUT_HEAD_NOT_WRITTEN;
  }
  if (failure != 0) {
    drop_output(state);
    return failure;
  }
  return lines_per_strip;
}

bool begin_strip(Group4ExportState& state, int strip) {
  std::int64_t position = state.output_handle.tell();
  if (position < 0) return false;
  // Strips start at even offsets. If one ends at 1001, a zero byte is written and the next starts
  // at 1002; the pad is in no strip's byte count, because end_strip has already recorded the
  // earlier one.
  if (position % 2 != 0) {
    const std::uint8_t pad = 0;
    if (!state.output_handle.write_all(&pad, 1)) return false;
    ++position;
  }
  if (strip >= 1 && strip <= state.strip_count) {
    state.strip_offsets[static_cast<std::size_t>(strip - 1)] = static_cast<std::uint32_t>(position);
  }
  return true;
}

// Must follow begin_strip for the same strip, with the output still positioned after the coded
// data, since the count is the distance from the recorded offset: a start at 4 and an end at 1001
// give 997.
bool end_strip(Group4ExportState& state, int strip) {
  std::int64_t position = state.output_handle.tell();
  if (position < 0) return false;
  if (strip < 1 || strip > state.strip_count) return true;
  const std::size_t i = static_cast<std::size_t>(strip - 1);
  state.strip_byte_counts[i] = static_cast<std::uint32_t>(position) - state.strip_offsets[i];
  return true;
}

shell::Status convert_qmv_to_group4_file(const std::string& input_path, std::string& output_path,
                                         qmv::ImageRecord& settings, std::uint16_t flags,
                                         std::int16_t export_format) {
  Group4ExportState state(export_format);
  return convert_qmv_to_group4(input_path, output_path, settings, flags, state);
}

namespace {

// The output kind is a template argument because a converter's parameter list has no place for it;
// each kind thus becomes a function of its own with the common signature.
template <std::int16_t ExportFormat>
shell::Status convert_into(const std::string& input_path, std::string& output_path, qmv::ImageRecord& settings,
                           std::uint16_t flags) {
  return convert_qmv_to_group4_file(input_path, output_path, settings, flags, ExportFormat);
}

}  // namespace

Group4Converter group4_converter(std::int16_t input_format) {
  return export_format_of(input_format) == GROUP4_FORMAT_CALS ? convert_into<GROUP4_FORMAT_CALS>
                                                              : convert_into<GROUP4_FORMAT_MORVANE>;
}

Group4Converter group4_run_converter(const shell::ConfigRecord& config) {
  return group4_converter(config.input_format);
}

// The checks that need only the input's first two words, and the allocation of the lists, come
// before the output is created, so a refusal up to that point leaves no file behind.
shell::Status convert_qmv_to_group4(const std::string& input_path, std::string& output_path,
                                    qmv::ImageRecord& settings, std::uint16_t flags,
                                    Group4ExportState& state) {
  state.keep_mirror = (flags & shell::CONVERT_MIRROR) != 0;  // each file as its own switches say
  if (flags & shell::CONVERT_VERBOSE) {
    shell::print_text(shell::Stream::err, "Output Files are in");
    shell::print_text(shell::Stream::err, state.export_format == GROUP4_FORMAT_CALS
                                              ? "CALS format\n"
                                              : "Morvane format\n");
  }
  // Any entry at the name, a dangling link too: the create below would refuse it.
  if (platform::name_exists(output_path)) return refuse_existing_output(input_path, output_path);

  QmvInput input(input_path);
  if (!input.is_open()) {
    shell::print_text(shell::Stream::out, "Failed on the Bufopen of " + input_path + " \n");
    return shell::ERR_OPEN_FAILED;
  }
  // The first two words are the height and the width, in that order; the words after them belong
  // to the raster and are left for the strip coder.
  const std::uint16_t lines = input();
  const std::uint16_t width = input();
  state.total_lines = lines;
  // Tested before the end marker, because a failed read also ends the words and would otherwise be
  // reported as a missing header.
  if (input.read_failed()) return shell::ERR_READ_FAILED;
  if (lines == qmv::BUF_END_OF_DATA || width == qmv::BUF_END_OF_DATA) return shell::ERR_NO_QMV_HEADER;
  if (width > MAX_GROUP4_WIDTH) return shell::ERR_UNSUPPORTED_CODING;
  if (lines == 0 || width == 0) {
    shell::print_message(shell::Stream::out, shell::MSG_NULL_IMAGE);
    // The message has just been printed, and this status says so.
    return shell::ERR_ALREADY_REPORTED;
  }
  if (!allocate_transition_lists(state, width)) return shell::ERR_NO_MEMORY;

  const int lines_per_strip = open_group4_output(state, output_path, lines, width, input_path, settings);
  // The name can still be taken between the check above and the create; both cases give the same
  // messages and status.
  if (lines_per_strip == OUTPUT_NAME_TAKEN) return refuse_existing_output(input_path, output_path);
  if (lines_per_strip < 0) return open_failure_status(lines_per_strip);
  state.lines_per_strip = static_cast<std::uint16_t>(lines_per_strip);

  // A strip that fails leaves a partial output, which the driver deletes.
  const auto give_up = [&](shell::Status status) {
    input.close();
    drop_output(state);
    return status;
  };
  for (int strip = 1; strip <= state.strip_count; ++strip) {
    state.current_strip = static_cast<std::uint16_t>(strip);
    if (!begin_strip(state, strip)) return give_up(shell::ERR_WRITE_FAILED);
    // The last strip takes what is left: 1000 lines in 2 strips give 512 and then 1000 - 1 * 512 =
    // 488. With the single CALS strip nothing is subtracted, so it gets every line.
    const std::uint32_t strip_lines =
        strip < state.strip_count
            ? state.lines_per_strip
            : lines - static_cast<std::uint32_t>(state.strip_count - 1) * state.lines_per_strip;
    shell::Status status = code_group4_strip(input, strip_lines, width, state);
    // A failed read takes precedence over the coder's status, which may only reflect that the
    // words stopped coming.
    if (status != shell::ERR_NONE) return give_up(input.read_failed() ? shell::ERR_READ_FAILED : status);
    if (!end_strip(state, strip)) return give_up(shell::ERR_WRITE_FAILED);
  }
  input.close();

  // Called for both output kinds, CALS included, despite its name.
  shell::Status status = finish_morvane_group4_file(state, input_path);
  if (status != shell::ERR_NONE) return status;
  if (!state.used_moo_path.empty()) platform::remove_file(state.used_moo_path);
  shell::print_message(shell::Stream::err, shell::MSG_ALL_DONE);
  // The state belongs to the caller and may outlive this call, so the lists are given back here.
  release_transition_lists(state);
  return shell::ERR_NONE;
}

}  // namespace g4export
