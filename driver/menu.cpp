#include "driver/menu.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "driver/setting_ranges.h"
#include "platform/console.h"
#include "shell/catalog.h"
#include "shell/handlers.h"
#include "shell/message_ids.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace driver {

using namespace shell;  // the layer below

namespace {

// One answer line; the end of standard input ends the run through the abort path, so the
// stored trailer stays as it was.
std::string read_answer() {
  std::optional<std::string> line = platform::read_stdin_line();
  if (!line) abort_conversion();
  return *line;
}

// The question pattern: `prompt` prints the question, `accept` stores a valid answer and
// returns false for an invalid one. An empty answer keeps the field (unless `empty_is_valid`
// says otherwise).
template <typename Prompt, typename Accept>
void ask(Prompt prompt, Accept accept, bool empty_is_valid = true) {
  for (;;) {
    prompt();
    std::string answer = read_answer();
    if (answer.empty() ? empty_is_valid : accept(answer)) return;
    print_message(Stream::err, MSG_INVALID_OPTION);
  }
}

// An integer answer within `range`, or nothing.
std::optional<std::int16_t> integer_in(const std::string& answer, SettingRange range) {
  long long value = read_integer(answer);
  if (!range.contains(value)) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

void ask_output_dir(ConfigRecord& c) {
  ask([&] { print_message(Stream::err, MSG_MENU_OUTPUT_DIR, {fixed_text(c.output_dir)}); },
      [&](std::string answer) {
        if (answer.back() != '/') answer += '/';
        return store_fixed_text(c.output_dir, answer);  // longer than the field: invalid
      });
}

void ask_output_format(ConfigRecord& c) {
  ask([&] {
        for (int n : {MSG_MENU_FORMAT_QMD, MSG_MENU_FORMAT_QMX, MSG_MENU_FORMAT_QMV2, MSG_MENU_FORMAT_QH})
          print_message(Stream::err, n);
        print_message(Stream::err, MSG_MENU_OPTION, {static_cast<int>(c.output_format)});
      },
      [&](const std::string& answer) {
        auto v = integer_in(answer, OUTPUT_FORMAT_CHOICES);
        if (v) c.output_format = *v;
        return v.has_value();
      });
}

void ask_group4_format(ConfigRecord& c) {
  // The conversions take any kind but CALS (only a damaged program file holds another) as
  // Morvane Group 4; so does the menu, which shows it, asks its questions and stores it so.
  if (c.input_format != GROUP4_FORMAT_CALS) c.input_format = GROUP4_FORMAT_MORVANE;
  ask([&] {
        for (int n : {MSG_MENU_INPUT_FORMAT, MSG_MENU_MORVANE_GROUP4, MSG_MENU_CALS}) print_message(Stream::err, n);
        print_message(Stream::err, MSG_MENU_INPUT_FORMAT_OPTION, {c.input_format == GROUP4_FORMAT_CALS ? 2 : 1});
      },
      [&](const std::string& answer) {
        auto v = integer_in(answer, GROUP4_KIND_CHOICES);
        if (v) c.input_format = *v == 1 ? GROUP4_FORMAT_MORVANE : GROUP4_FORMAT_CALS;
        return v.has_value();
      });
}

void ask_integer(int message, std::int16_t& field, SettingRange range, int shown) {
  ask([&] { print_message(Stream::err, message, {shown}); },
      [&](const std::string& answer) {
        auto v = integer_in(answer, range);
        if (v) field = *v;
        return v.has_value();
      });
}

void ask_skip_factor(ConfigRecord& c) {
  ask_integer(MSG_MENU_SKIP_FACTOR, c.skip_factor, SKIP_FACTOR_RANGE, c.skip_factor);
}
void ask_speckle_limit(ConfigRecord& c) {
  ask_integer(MSG_MENU_SPECKLE_LIMIT, c.speckle_limit, SPECKLE_LIMIT_RANGE, c.speckle_limit);
}
void ask_color(ConfigRecord& c) { ask_integer(MSG_MENU_COLOR, c.color, MENU_COLOR_RANGE, c.color); }

void ask_rotation(ConfigRecord& c) {
  ask([&] { print_message(Stream::err, MSG_MENU_ROTATION, {c.rotation * 90}); },
      [&](const std::string& answer) {
        switch (read_integer(answer)) {
          case 0: case 360: c.rotation = 0; return true;
          case 90: case -270: c.rotation = 1; return true;
          case 180: case -180: c.rotation = 2; return true;
          case 270: case -90: c.rotation = 3; return true;
          default: return false;
        }
      });
}

void ask_image_mode(ConfigRecord& c) {
  ask([&] { print_message(Stream::err, MSG_MENU_IMAGE_MODE, {c.image_mode & 1}); },
      [&](const std::string& answer) {
        long long v = read_integer(answer);
        if (v != 0 && v != 1 && v != 5 && v != 7) return false;
        c.image_mode = static_cast<std::int16_t>(v);
        return true;
      });
}

void ask_real(int message, double& field) {
  ask([&] { print_message(Stream::err, message, {field}); },
      [&](const std::string& answer) {
        double v = read_real(answer);
        if (!std::isfinite(v)) return false;
        field = v;
        return true;
      });
}

void ask_position(ConfigRecord& c) {
  ask_real(MSG_MENU_X_POSITION, c.x_position);
  ask_real(MSG_MENU_Y_POSITION, c.y_position);
}

void ask_scale(ConfigRecord& c) {
  ask([&] { print_message(Stream::err, MSG_MENU_SCALE, {c.scale}); },
      [&](const std::string& answer) {
        double v = read_real(answer);
        if (!(v > 0.0) || !std::isfinite(v)) return false;
        c.scale = v;
        return true;
      });
}

// "No density" is the value -1.0, told by its bits: a damaged program file may hold a
// signalling NaN, which an ordinary comparison would turn into a floating-point trap.
bool no_density(double density) {
  const double none = -1.0;
  return std::memcmp(&density, &none, sizeof density) == 0;
}

void ask_density(ConfigRecord& c) {
  // While no density is stored, an empty answer is as invalid as 0.
  ask([&] {
        std::string shown = no_density(c.density) ? std::string(message_text(MSG_NO_DEFAULT))
                                                  : format_text("%lg", {c.density});
        print_message(Stream::err, MSG_MENU_DENSITY, {shown});
      },
      [&](const std::string& answer) {
        // Only a density that any pixel count may be divided by: a tiny one would overflow.
        double v = read_real(answer);
        if (!is_usable_density(v)) return false;
        c.density = v;
        return true;
      },
      !no_density(c.density));
}

void reset_unasked(ConfigRecord& c) {
  c.reserved_short = 0;
  c.reserved_real = 0.0;
}

// The placement questions that the standard menu and the upgrade tool's share, and the end of
// both: the name reset and the write-back.
void ask_placement_and_save(const std::string& program_path, ConfigRecord& c, const EditionPolicy& edition) {
  ask_skip_factor(c);
  ask_speckle_limit(c);
  ask_rotation(c);
  ask_image_mode(c);
  ask_color(c);
  reset_unasked(c);
  ask_position(c);
  ask_scale(c);
  ask_density(c);
  c.name.fill('\0');
  write_program_trailer(program_path, c, edition.names_program_on_open_failure);
}

void standard_menu(const std::string& program_path, ConfigRecord& c, const EditionPolicy& edition) {
  ask_output_dir(c);
  ask_output_format(c);
  c.erase_input = 0;
  ask_placement_and_save(program_path, c, edition);
}

// The upgrade tool writes nothing in an output directory and no side file, and never erases.
void upgrade_menu(const std::string& program_path, ConfigRecord& c, const EditionPolicy& edition) {
  ask_placement_and_save(program_path, c, edition);
}

void group4_menu(const std::string& program_path, ConfigRecord& c, const EditionPolicy& edition) {
  ask_output_dir(c);
  ask_group4_format(c);
  bool morvane = c.input_format == GROUP4_FORMAT_MORVANE;
  if (morvane) {
    ask_skip_factor(c);
    ask_speckle_limit(c);
  } else {
    print_text(Stream::out, "\n");
  }
  ask_rotation(c);
  if (morvane) {
    ask_image_mode(c);
    ask_color(c);
    ask_position(c);
    ask_scale(c);
  }
  ask_density(c);
  c.erase_input = 0;
  reset_unasked(c);
  c.name.fill('\0');
  write_program_trailer(program_path, c, edition.names_program_on_open_failure);
}

}  // namespace

void run_configuration_menu(const std::string& program_path, ConfigRecord& config, const EditionPolicy& edition) {
  platform::clear_screen();
  MessageFileOutcome outcome = load_message_file();
  if (outcome == MessageFileOutcome::failed) return;
  if (outcome == MessageFileOutcome::loaded) prepare_handler_texts();
  print_message(Stream::err, MSG_MENU_TITLE);
  print_message(Stream::err, MSG_MENU_INTRO);
  switch (edition.menu) {
    case MenuKind::standard: standard_menu(program_path, config, edition); break;
    case MenuKind::upgrade: upgrade_menu(program_path, config, edition); break;
    case MenuKind::group4: group4_menu(program_path, config, edition); break;
  }
}

}  // namespace driver
