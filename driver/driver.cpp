#include "driver/driver.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "driver/menu.h"
#include "driver/setting_ranges.h"
#include "driver/side_file_step.h"
#include "platform/console.h"
#include "platform/dir_search.h"
#include "platform/file.h"
#include "shell/catalog.h"
#include "shell/handlers.h"
#include "shell/message_ids.h"
#include "shell/messages.h"
#include "shell/numbers.h"
#include "shell/output.h"
#include "shell/paths.h"
#include "shell/report.h"
#include "shell/trailer.h"

namespace driver {

using namespace shell;  // the layer below

namespace {

// Exit status of a run in which no converter was called: no name matched, or every match was
// skipped.
constexpr int EXIT_NOTHING_CONVERTED = ERR_OPEN_FAILED;

// The settings that a switch may change for this run.
struct RunSettings {
  std::string target_directory;
  std::vector<std::string> input_names;
  std::uint16_t flags = 0;
};

std::string_view switch_value(std::string_view arg) { return arg.size() > 2 ? arg.substr(2) : std::string_view(); }

bool fits_int16(long long v) { return v >= -32768 && v <= 32767; }

// The value read, as the refusal messages print it ("%d"): saturated to the range of an int,
// so that a value beyond it never shows as another, perhaps legal, number.
int printable(long long v) {
  return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool is_positive_real(double v) { return v > 0.0 && std::isfinite(v); }
bool is_finite_real(double v) { return std::isfinite(v); }

// A real switch: the value read replaces the field when `accepted` takes it. The value read
// is never a NaN (the reader makes none), so the plain comparisons are safe.
void apply_real(std::string_view value, double& field, bool (*accepted)(double), int refused_message) {
  double v = read_real(value);
  if (accepted(v)) field = v;
  else print_message(Stream::err, refused_message, {v, field});
}

void apply_integer(std::string_view value, std::int16_t& field, SettingRange range, int refused_message) {
  long long v = read_integer(value);
  if (range.contains(v)) field = static_cast<std::int16_t>(v);
  else print_message(Stream::err, refused_message, {printable(v), static_cast<int>(field)});
}

void apply_rotation(std::string_view value, std::int16_t& rotation) {
  long long r = read_integer(value);
  if (!fits_int16(r) || r != 90 * (r / 90)) {
    print_message(Stream::err, MSG_BAD_ROTATION, {printable(r), rotation * 90});
    return;
  }
  if (r < 0) r += 360 * ((-r + 359) / 360);
  rotation = static_cast<std::int16_t>((r / 90) % 4);
}

// The output directory of switch O: the value as a directory, with a final "/".
std::string output_directory_of(std::string_view value) {
  std::string dir(value);
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

void apply_switch(std::string_view arg, ConfigRecord& config, qmv::ImageRecord& image, RunSettings& run) {
  char letter = arg.size() > 1 ? arg[1] : '\0';
  std::string_view value = switch_value(arg);
  switch (letter) {
    case 'C': case 'c': break;  // the menu has already run
    case 'D': case 'd': apply_real(value, image.density, is_usable_density, MSG_BAD_DENSITY); break;
    case 'S': case 's': apply_real(value, image.scale, is_positive_real, MSG_BAD_SCALE); break;
    case 'K': case 'k': apply_integer(value, image.skip_factor, SKIP_FACTOR_RANGE, MSG_BAD_SKIP_FACTOR); break;
    case 'P': case 'p': apply_integer(value, image.speckle_limit, SPECKLE_LIMIT_RANGE, MSG_BAD_SPECKLE_LIMIT); break;
    case 'L': case 'l': apply_integer(value, image.color, SWITCH_COLOR_RANGE, MSG_BAD_COLOR); break;
    case 'R': case 'r': apply_rotation(value, image.rotation); break;
    case 'X': case 'x': apply_real(value, image.x_position, is_finite_real, MSG_BAD_X_POSITION); break;
    case 'Y': case 'y': apply_real(value, image.y_position, is_finite_real, MSG_BAD_Y_POSITION); break;
    case 'O': case 'o': run.target_directory = output_directory_of(value); break;
    case 'E': case 'e': config.erase_input = config.erase_input == 0 ? 1 : 0; break;
    case 'I': case 'i': config.switch_i = 1; break;
    case 'M': case 'm': config.switch_m = 1; break;
    case 'V': case 'v': run.flags |= CONVERT_VERBOSE; break;
    default: print_message(Stream::err, MSG_INVALID_SWITCH, {letter}); break;
  }
}

void copy_settings(const ConfigRecord& c, qmv::ImageRecord& image) {
  image.x_position = c.x_position;
  image.y_position = c.y_position;
  image.scale = c.scale;
  image.density = c.density;
  image.reserved_real = c.reserved_real;
  image.skip_factor = c.skip_factor;
  image.speckle_limit = c.speckle_limit;
  image.rotation = c.rotation;
  image.image_mode = c.image_mode;
  image.color = c.color;
  image.reserved_short = c.reserved_short;
  image.name.fill('\0');
  // Always terminated, even when a damaged record holds no NUL.
  std::string name = fixed_text(c.name).substr(0, image.name.size() - 1);
  std::copy(name.begin(), name.end(), image.name.begin());
}

// The part of the ImageRecord that every conversion starts from (x_position to name).
struct SavedSettings {
  qmv::ImageRecord image;
  void restore(qmv::ImageRecord& into) const {
    std::uint16_t lines = into.lines, width = into.width;
    std::uint16_t magic = into.magic, version = into.version;
    into = image;
    into.lines = lines;
    into.width = width;
    into.magic = magic;
    into.version = version;
  }
};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string_view output_extension(const EditionPolicy& edition, const ConfigRecord& config) {
  if (edition.output_naming == OutputNaming::qmv) return ".qmv";
  // Only a damaged program file holds another kind; it is taken as Morvane Group 4.
  return config.input_format == GROUP4_FORMAT_CALS ? ".gp4" : ".mg4";
}

// The side file that the configured output format would write, when it is a separate file.
std::optional<std::string> side_file_name(const EditionPolicy& edition, const ConfigRecord& config,
                                          const std::string& output_path) {
  if (!edition.writes_side_file) return std::nullopt;
  const char* ext = nullptr;
  switch (config.output_format) {
    case OUTPUT_FORMAT_QMD: ext = ".qmd"; break;
    case OUTPUT_FORMAT_QMX: ext = ".qmx"; break;
    case OUTPUT_FORMAT_QH: ext = ".qh "; break;
    default: return std::nullopt;
  }
  std::string name = output_path;
  set_extension(name, ext);
  return name;
}

class Driver {
 public:
  Driver(const ProgramIdentity& identity) : identity_(identity), edition_(identity.edition) {}

  [[noreturn]] void run(int argc, char** argv);

 private:
  void start_up(int argc, char** argv);
  void convert_name(std::string name);
  void convert_match(const std::string& source_directory, const std::string& found);
  void finish_success(const std::string& input_path, const std::string& output_path);
  void finish_failure(const std::string& input_path, const std::string& output_path);
  bool erase_input(const std::string& input_path, const std::string& output_path) const;
  bool is_output_of_this_run(const std::string& output_path) const;
  void remember_output(const std::string& output_path);

  const ProgramIdentity& identity_;
  const EditionPolicy& edition_;
  std::string program_path_;
  ConfigRecord config_;
  qmv::ImageRecord image_;
  SavedSettings saved_;
  RunSettings run_;
  Status status_ = ERR_NONE;
  Converter converter_ = nullptr;  // of this run
  bool converter_called_ = false;
  // The files of the outputs this run wrote that were still there after their match (the
  // upgrade tool writes none).
  std::set<platform::FileIdentity> output_files_;
};

void Driver::start_up(int argc, char** argv) {
  init_catalog(edition_.catalog);
  install_handlers(0);
  set_abort_deletes_output(edition_.abort_deletes_output);
  program_path_ = own_program_path(argc > 0 ? argv[0] : nullptr);
  load_configuration(program_path_, config_, run_.flags, [this](const std::string& path, ConfigRecord& config) {
    run_configuration_menu(path, config, edition_);
  });

  print_text(Stream::err, identity_.title);
  print_notice();
  print_text(Stream::err, format_text("%s (%s)\n", {identity_.version_text, identity_.release_date}));

  if (run_.flags == 0) {
    for (int i = 1; i < argc; ++i) {
      std::string_view arg = argv[i];
      if (arg.size() >= 2 && arg[0] == '-' && (arg[1] == 'C' || arg[1] == 'c'))
        run_configuration_menu(program_path_, config_, edition_);
    }
  }

  run_.target_directory = split_path(fixed_text(config_.output_dir)).directory;
  copy_settings(config_, image_);
  converter_ = identity_.run_converter ? identity_.run_converter(config_) : identity_.converter;

  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (!arg.empty() && arg[0] == '-') apply_switch(arg, config_, image_, run_);
    else run_.input_names.emplace_back(arg);
  }
  while (run_.input_names.empty()) {
    print_message(Stream::err, MSG_NAME_PROMPT);
    std::optional<std::string> line = platform::read_stdin_line();
    if (!line) abort_conversion();
    if (!line->empty()) run_.input_names.push_back(*line);
  }

  image_.magic = qmv::IMAGE_RECORD_MAGIC;
  image_.version = 0;
  if (config_.switch_m) run_.flags |= CONVERT_MIRROR;
  if (config_.switch_i) run_.flags |= CONVERT_SWITCH_I;
  saved_.image = image_;

  std::string dir = run_.target_directory;
  if (dir.size() > 1) dir.pop_back();
  if (!platform::is_directory(dir)) {
    report_error(ERR_BAD_OUTPUT_DIR);
    std::exit(ERR_BAD_OUTPUT_DIR);
  }
}

void Driver::convert_name(std::string name) {
  // A snapshot: the outputs this run creates never join the list.
  std::vector<std::string> matches = platform::find_matching_files(name);
  if (matches.empty()) {
    if (has_extension(name)) {
      print_message(Stream::out, MSG_FILE_NOT_FOUND, {name});
      return;
    }
    int offset = find_input_extension(name, identity_.input_extensions);
    if (offset < 0) {
      print_message(Stream::err, MSG_FILE_NOT_FOUND, {name});
      return;
    }
    set_extension(name, identity_.input_extensions.substr(static_cast<std::size_t>(offset), 4));
    matches = platform::find_matching_files(name);
    if (matches.empty()) {
      print_message(Stream::out, MSG_FILE_NOT_FOUND, {name});
      return;
    }
  }
  std::string source_directory = split_path(name).directory;
  for (const std::string& found : matches) convert_match(source_directory, found);
}

void Driver::convert_match(const std::string& source_directory, const std::string& found) {
  std::string input_path = source_directory + found;
  std::string output_path = run_.target_directory + found;
  set_extension(output_path, output_extension(edition_, config_));

  std::optional<std::string> side = side_file_name(edition_, config_, output_path);
  if (upper(input_path) == upper(output_path) || (side && is_same_file(input_path, *side))) {
    print_message(Stream::err, MSG_SAME_NAMES, {input_path});
    return;
  }
  if (!edition_.in_place) print_message(Stream::out, MSG_CONVERTING, {input_path, output_path});
  saved_.restore(image_);
  if (is_same_file(input_path, output_path) || is_output_of_this_run(output_path)) {
    print_message(Stream::out, MSG_SAME_FILE, {input_path});
    return;
  }

  clear_current_output();
  converter_called_ = true;
  // The side-file writers rename output_path in place; the raster keeps this name.
  const std::string raster_path = output_path;
  status_ = converter_(input_path, output_path, image_, run_.flags);
  // Known before a side file becomes the current output.
  const bool raster_created = is_current_output(raster_path);
  if (status_ == ERR_NONE && edition_.writes_side_file)
    status_ = write_side_file(config_.output_format, output_path, image_);

  if (status_ == ERR_WRITE_FAILED) print_message(Stream::err, MSG_WRITE_ERROR, {'\a', output_path});
  if (status_ == ERR_NO_MEMORY) print_message(Stream::err, MSG_INSUFFICIENT_MEMORY, {'\a'});
  if (status_ == ERR_NONE) finish_success(input_path, output_path);
  else finish_failure(input_path, output_path);
  clear_current_output();
  if (raster_created && !edition_.in_place) remember_output(raster_path);
}

// True when `output_path` names a file that an earlier match of this run wrote and that is
// still there (by that name or another): a later match with that output, from the same
// argument or another, must neither be converted over it nor have its input erased. A match
// whose output was deleted, or never made, keeps nothing away.
bool Driver::is_output_of_this_run(const std::string& output_path) const {
  std::optional<platform::FileIdentity> id = platform::file_identity(output_path);
  return id && output_files_.count(*id);
}

// Called once the match is handled, for an output this run created: only one that is still
// there is known by its file (a deleted one's inode may come back as another file's).
void Driver::remember_output(const std::string& output_path) {
  if (std::optional<platform::FileIdentity> id = platform::file_identity(output_path)) output_files_.insert(*id);
}

void Driver::finish_success(const std::string& input_path, const std::string& output_path) {
  print_message(Stream::out, MSG_CONVERSION_COMPLETE);
  bool erased = false;
  if (edition_.erases_input && config_.erase_input) {
    erased = erase_input(input_path, output_path);
    if (!erased) print_message(Stream::err, MSG_ERASE_FAILED, {input_path});
  }
  std::string qmd = input_path;
  set_extension(qmd, ".qmd");
  switch (edition_.input_qmd) {
    case InputQmdRule::kept: break;
    case InputQmdRule::erased_with_input:
      // The .QMD goes only with its raster: a kept input keeps its side file.
      if (erased && qmd != input_path) platform::remove_file(qmd);
      break;
    case InputQmdRule::dropped:
      // The settings of the .QMD are now in the file itself; an input named like its own
      // .QMD is never deleted.
      if (!is_same_file(qmd, input_path)) platform::remove_file(qmd);
      break;
  }
}

// True when the input is gone or kept by the edition's guard. The input was found to be
// another file than the output before the conversion.
bool Driver::erase_input(const std::string& input_path, const std::string& output_path) const {
  if (edition_.guard == DeletionGuard::exact_name) return delete_unless_same(input_path, output_path) == 0;
  return platform::remove_file(input_path);
}

void Driver::finish_failure(const std::string& input_path, const std::string& output_path) {
  if (status_ != ERR_ALREADY_REPORTED) report_error(status_);
  if (status_ == ERR_OUTPUT_EXISTS) return;
  // Only a file that this run opened is deleted: an older output survives a failure that
  // came before the output was created.
  if (output_path.empty() || !is_current_output(output_path)) return;
  if (edition_.guard == DeletionGuard::exact_name) delete_unless_same(output_path, input_path);
  else if (!is_same_file(output_path, input_path)) platform::remove_file(output_path);
}

void Driver::run(int argc, char** argv) {
  start_up(argc, argv);
  for (const std::string& name : run_.input_names) convert_name(name);
  std::exit(converter_called_ ? status_ : EXIT_NOTHING_CONVERTED);
}

}  // namespace

void converter_main(int argc, char** argv, const ProgramIdentity& identity) {
  static Driver driver(identity);
  driver.run(argc, argv);
}

}  // namespace driver
