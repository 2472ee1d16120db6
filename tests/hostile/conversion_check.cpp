/*
 * Runs a converter between two snapshots, taken of the directory, the input's bytes and the lowest
 * free descriptor, and returns the faults as one string, empty when there are none. call_and_check
 * drives the rest: it runs the converter under FpTraps, probes the slots, examines the output
 * according to its kind, then cleans up as the driver would and compares the directory listings.
 * It goes on after a fault, so one result can name several. The slots and the shell's current
 * output are shared by the whole process, so calls must follow one another and not overlap.
 */
#include "conversion_check.h"

#include <algorithm>
#include <cfenv>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

#include "qmv/bufio.h"
#include "qmv/qmv2_trailer.h"
#include "qmv/side_files.h"
#include "qmv/two_slot_reader.h"
#include "qmv/word_file.h"
#include "qmv_check.h"
#include "shell/output.h"

namespace hostile {
namespace {

using testing_support::check_qmv;
using testing_support::check_qmv2_trailer;
using testing_support::check_qmv_file;
using testing_support::QmvShape;
using testing_support::QmvTail;

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, so callers that must tell the two apart test for
// existence themselves.
Bytes read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// With the error code passed in, a directory that cannot be opened gives an empty set instead of
// an exception. Subdirectories are listed by name but not entered.
std::set<std::string> list_dir(const std::string& dir) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) names.insert(entry.path().filename().string());
  return names;
}

std::string name_of(const std::string& path) { return fs::path(path).filename().string(); }

// Built from single bytes, so neither the host's byte order nor the alignment of p matters: 34 12
// gives 0x1234.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// qmvup's result: the input as it was, or the input with an ImageRecord, rub records and a
// strict QMV 2 trailer appended (the raster itself is never read or changed).
std::string check_upgrade(const Bytes& before, const Bytes& after) {
  if (after == before) return {};
  if (after.size() < before.size() || !std::equal(before.begin(), before.end(), after.begin()))
    return "the upgrade changed the bytes of the raster";
  const std::size_t grown = after.size() - before.size();
  // 552 bytes is the growth without rub records, and each rub record adds 168: two of them make
  // 888. The lower bound also keeps the 344 bytes stepped back below inside the appended part.
  if (grown < 552 || (grown - 552) % 168 != 0) return "the upgrade appended " + std::to_string(grown) + " bytes";
  // The raster may be anything: only what was appended is checked.
  std::string fault = check_qmv2_trailer(after, before.size());
  if (!fault.empty()) return fault;
  const std::uint8_t* t = after.data() + after.size() - 344;
  if (le16(t + 16) != 0x4949 || le16(t + 18) != 0xFFFF || le16(t + 20) != 2)
    return "the appended trailer is not a strict QMV 2 trailer";
  const unsigned entries = le16(t + 22);
  // All rub records share one entry, so the count is 2 without them and 3 with one or with twenty.
  if (entries != 2 + (grown > 552 ? 1u : 0u)) return "the trailer lists " + std::to_string(entries) + " entries";
  return {};
}

// The side files the driver may write after a successful conversion, each from a copy of the
// raster: every writer must succeed, and the raster with its trailer must stay well-formed.
std::string check_side_files(const std::string& raster_path, const qmv::ImageRecord& image) {
  std::string faults;
  const Bytes raster = read_all(raster_path);
  const std::string copy = raster_path + ".side";
  // Truncates and rewrites the copy before each writer, so that what one writer appended or
  // damaged cannot reach the next.
  auto write_copy = [&] {
    std::ofstream(copy, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(raster.data()), static_cast<std::streamsize>(raster.size()));
  };
  using Writer = shell::Status (*)(std::string&, const qmv::ImageRecord&);
  const std::pair<const char*, Writer> writers[] = {{"QMV 2 trailer", qmv::append_qmv2_trailer},
                                                    {".QMD file", qmv::write_qmd_file},
                                                    {".QMX file", qmv::write_qmx_file},
                                                    {".QH file", qmv::write_qh_file}};
  for (const auto& [name, writer] : writers) {
    write_copy();
    std::string path = copy;
    shell::Status status;
    {
      // The inner block ends the traps as soon as the writer returns; the checks below run without
      // them.
      FpTraps traps;
      status = writer(path, image);
    }
    if (status != shell::ERR_NONE) faults += std::string("the ") + name + " writer failed (" + std::to_string(status) + "); ";
    // Comparing the function pointers picks out the one writer whose result is checked as a raster
    // with a trailer.
    if (writer == qmv::append_qmv2_trailer) {
      const std::string fault = check_qmv(read_all(copy), QmvTail::trailer);
      if (!fault.empty()) faults += "the raster with its trailer: " + fault + "; ";
    }
    std::error_code ec;
    // The writer takes the name by reference and may change it to that of the file it made. That
    // file goes as well as the copy, or call_and_check would report it as new.
    if (path != copy) fs::remove(path, ec);
    fs::remove(copy, ec);
  }
  shell::clear_current_output();
  return faults;
}

}  // namespace

FpTraps::FpTraps() {
  // Clears flags left by earlier arithmetic first, since on some floating-point units a flag
  // already set can fire once its trap is enabled. Underflow and inexact results stay untrapped,
  // as ordinary rounding raises the latter all the time.
  std::feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

FpTraps::~FpTraps() {
  // Masks every trap rather than restoring an earlier mask, so these objects must not be nested:
  // the end of the inner one would end the outer one's traps too.
  fedisableexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
}

bool is_table_status(shell::Status status) {
  using namespace shell;
  // A status missing from this list is reported as a fault by call_and_check, so a new code has to
  // be added here. Two labels of equal value do not compile.
  switch (status) {
    case ERR_NONE: case ERR_OPEN_FAILED: case ERR_BAD_SLOT: case ERR_READ_FAILED: case ERR_WRITE_FAILED:
    case 8: case 11: case ERR_LAYOUT_REFUSED: case ERR_NO_FREE_SLOT: case ERR_NO_MEMORY:
    case ERR_QMV_SLOT_BUSY: case ERR_NO_QMV_HEADER: case ERR_SHORT_WRITE: case ERR_STAT_FAILED:
    case -11: case -12: case -17: case -18: case ERR_OUTPUT_EXISTS: case ERR_IMAGE_TOO_LARGE:
    case ERR_UNSUPPORTED_IMAGE_TYPE: case ERR_CODE_CONFLICT: case -34: case ERR_NOT_BILEVEL:
    case ERR_BAD_THRESHOLD: case ERR_PREMATURE_EOF: case ERR_BAD_CCITT_CODE: case ERR_BAD_HEADER:
    case ERR_UNSUPPORTED_CODING: case ERR_TRUNCATED_ZERO_RUN: case ERR_TRUNCATED_ONE_RUN:
    case ERR_TRUNCATED_LITERAL: case ERR_BAD_DATA: case ERR_ALREADY_REPORTED:
    case ERR_UNSUPPORTED_COMPRESSION:
      return true;
    default:
      return false;
  }
}

// Fields not set here keep what ImageRecord gives them on construction. A ConversionCall starts
// with this record unless its settings are replaced.
qmv::ImageRecord default_image_record() {
  qmv::ImageRecord image;
  image.scale = 1.0;
  image.density = -1.0;
  image.skip_factor = -1;
  image.image_mode = 5;
  image.color = 7;
  return image;
}

ResourceMark mark_resources() {
  ResourceMark mark;
  // open() returns the lowest unused descriptor number, so a leak shows as a higher number later:
  // 3 before the call, 4 after it if the converter kept 3. If open() fails, the mark stays -1.
  mark.lowest_free_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (mark.lowest_free_fd >= 0) ::close(mark.lowest_free_fd);
  return mark;
}

std::string check_resources(const ResourceMark& before) {
  std::string faults;
  for (int slot = 0; slot < qmv::BUFIO_SLOTS; ++slot) {
    if (qmv::bufio_tell(slot) >= 0) {
      faults += "buffered-file slot " + std::to_string(slot) + " left open; ";
      (void)qmv::bufio_close(slot);  // freed for the next check; the fault is already noted
    }
  }
  // Flushing serves as the probe: ERR_BAD_SLOT is the answer expected of a closed slot, and any
  // other means it is still in use.
  if (qmv::qmv_flush(0) != shell::ERR_BAD_SLOT) {
    faults += "QMV word-file slot left open; ";
    (void)qmv::qmv_close(0);  // freed for the next check; the fault is already noted
  }
  // The reader has two slots, so both opens succeed only if the converter gave both back. They are
  // closed again before the descriptor mark is taken, so that the probe cannot disturb it.
  int a = qmv::Bufopen("/dev/null"), b = qmv::Bufopen("/dev/null");
  if (a < 0 || b < 0) faults += "a two-slot reader slot left open; ";
  if (a >= 0) qmv::Bufclose(a);
  if (b >= 0) qmv::Bufclose(b);
  const ResourceMark after = mark_resources();
  if (after.lowest_free_fd != before.lowest_free_fd) faults += "a file descriptor left open; ";
  return faults;
}

std::string call_and_check(const ConversionCall& call) {
  const std::set<std::string> names_before = list_dir(call.dir);
  const Bytes input_before = read_all(call.input_path);
  const ResourceMark resources = mark_resources();

  qmv::ImageRecord image = call.settings;
  // The converter may rewrite the name it is given, so the checks below look for the output under
  // the untouched copy.
  std::string output_path = call.output_path;
  const std::string original_output = call.output_path;
  // Forgets any output recorded by an earlier call, so that is_current_output below speaks of this
  // converter alone.
  shell::clear_current_output();
  shell::Status status;
  {
    FpTraps traps;
    status = call.converter(call.input_path, output_path, image, call.flags);
  }
  if (call.status) *call.status = status;

  std::string faults;
  auto fault = [&](const std::string& text) { faults += text + "; "; };
  if (!is_table_status(status)) fault("status " + std::to_string(status) + " is not in the status table");
  // Comes before the side-file writers run, so a slot or descriptor found open here is the
  // converter's doing.
  faults += check_resources(resources);

  // An upgrade works on the input itself, whose existence says nothing about a new output.
  const bool output_exists = call.kind != OutputKind::upgrade && fs::exists(original_output);
  if (status == shell::ERR_NONE) {
    switch (call.kind) {
      case OutputKind::qmv_raster: {
        if (!output_exists) { fault("success without an output"); break; }
        QmvShape shape;
        // Fills shape from the raster's header; it is compared with the ImageRecord only once the
        // raster has passed, and the side files are tried only if the two agree.
        const std::string qmv_fault = check_qmv_file(original_output, QmvTail::none, &shape);
        if (!qmv_fault.empty()) fault("malformed QMV output: " + qmv_fault);
        else if (shape.lines != image.lines || shape.width != image.width)
          fault("QMV header " + std::to_string(shape.lines) + " x " + std::to_string(shape.width) +
                " but the ImageRecord says " + std::to_string(image.lines) + " x " + std::to_string(image.width));
        else faults += check_side_files(original_output, image);
        break;
      }
      case OutputKind::upgrade: {
        if (!output_path.empty()) fault("the upgrade left an output name");
        const std::string up_fault = check_upgrade(input_before, read_all(call.input_path));
        if (!up_fault.empty()) fault(up_fault);
        break;
      }
      case OutputKind::group4:
        if (!output_exists) fault("success without an output");
        break;
    }
    // The caller's extra check is skipped after an earlier fault, so it can rely on an output that
    // passed the checks above.
    if (faults.empty() && call.check_output && output_exists) {
      const std::string extra = call.check_output(call.input_path, original_output);
      if (!extra.empty()) fault(extra);
    }
  } else {
    if (call.kind == OutputKind::upgrade) {
      const Bytes after = read_all(call.input_path);
      // Only a failed write may leave the input altered, because the upgrade appends to it in
      // place.
      if (status != shell::ERR_WRITE_FAILED && after != input_before) fault("a failed upgrade changed the input");
    } else if (output_exists && !shell::is_current_output(original_output) && status != shell::ERR_OUTPUT_EXISTS) {
      fault("a failure left an output that the driver would not delete");
    }
  }

  // What the driver does next: after a failure it deletes the current output; the check then
  // removes a successful output too, so that the directory is as it was.
  if (status != shell::ERR_NONE) shell::delete_current_output();
  shell::clear_current_output();
  if (status == shell::ERR_NONE && call.kind != OutputKind::upgrade) fs::remove(original_output);

  std::set<std::string> names_after = list_dir(call.dir);
  for (const std::string& name : names_after)
    if (!names_before.count(name)) fault("left a new file " + name);
  const std::string input_name = name_of(call.input_path);
  for (const std::string& name : names_before) {
    if (names_after.count(name)) continue;
    // qmvup deletes the input's .rub file after an upgrade, qmvg4 the ".moo" file whose CALS
    // header it used.
    const std::string extension = name.size() > 4 ? name.substr(name.size() - 4) : "";
    const bool consumed = status == shell::ERR_NONE &&
                          ((call.kind == OutputKind::upgrade && extension == ".rub") ||
                           (call.kind == OutputKind::group4 && extension == ".moo"));
    if (!consumed) fault("deleted " + name);
  }
  // An input that has vanished is not recreated; the loop above has already reported it as
  // deleted.
  if (call.kind == OutputKind::upgrade && fs::exists(call.input_path)) {
    // Put the input back for the next call on the same directory.
    std::ofstream(call.input_path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(input_before.data()), static_cast<std::streamsize>(input_before.size()));
  }
  return faults;
}

}  // namespace hostile
