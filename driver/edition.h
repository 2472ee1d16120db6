// The edition policy of a driver: what tells the four editions apart, as data. Each program
// names one of the four editions below in its ProgramIdentity; the driver and the menu read
// only these fields.
#pragma once

#include "shell/catalog.h"

namespace driver {

// Which questions the configuration menu asks.
enum class MenuKind {
  standard,  // output directory, output format, then the placement questions
  upgrade,   // the placement questions only
  group4,    // output directory, Group 4 output kind, then the questions of that kind
};

// How an output is named from its input.
enum class OutputNaming {
  qmv,          // ".qmv"
  group4_kind,  // ".gp4" for CALS, ".mg4" for Morvane Group 4, by the configured kind
};

// How the driver deletes an erased input and the output of a failed conversion.
enum class DeletionGuard {
  // The output unless is_same_file takes it for the input; the input plainly (it was found to
  // be another file than the output before the conversion).
  same_file,
  // Both through delete_unless_same: never when the names match exactly or name one file.
  exact_name,
};

// What becomes of the input's .QMD after a successful conversion.
enum class InputQmdRule {
  kept,
  erased_with_input,   // deleted when the input was erased (unless it is the input's own name)
  dropped,             // always deleted: its settings are now in the file (never the input)
};

struct EditionPolicy {
  shell::CatalogEdition catalog;
  MenuKind menu;
  OutputNaming output_naming;
  // The converter rewrites its input: no "input -> output" line, and its file is not an
  // output of the run that later matches must keep away from.
  bool in_place;
  bool writes_side_file;     // the configured .QMD/.QMX/trailer/.QH after the raster
  bool erases_input;         // whether the erase setting applies at all
  bool abort_deletes_output; // an interrupted or aborted run deletes the open output
  DeletionGuard guard;
  InputQmdRule input_qmd;
  // The menu's write-back names the program file ("File open of %s failed") on standard
  // output before the error text when it cannot open it.
  bool names_program_on_open_failure;
};

// tifqmv, gtxqmv, vidqmv.
inline constexpr EditionPolicy STANDARD_EDITION{
    .catalog = shell::CatalogEdition::standard, .menu = MenuKind::standard, .output_naming = OutputNaming::qmv,
    .in_place = false, .writes_side_file = true, .erases_input = true, .abort_deletes_output = true,
    .guard = DeletionGuard::same_file, .input_qmd = InputQmdRule::kept, .names_program_on_open_failure = false};

// The seven older scanner converters: as the standard edition, but their deletions compare
// names exactly.
inline constexpr EditionPolicy EARLIER_EDITION{
    .catalog = shell::CatalogEdition::standard, .menu = MenuKind::standard, .output_naming = OutputNaming::qmv,
    .in_place = false, .writes_side_file = true, .erases_input = true, .abort_deletes_output = true,
    .guard = DeletionGuard::exact_name, .input_qmd = InputQmdRule::kept, .names_program_on_open_failure = false};

// qmvup: in place, no side file, no erasing, its own menu.
inline constexpr EditionPolicy UPGRADE_EDITION{
    .catalog = shell::CatalogEdition::standard, .menu = MenuKind::upgrade, .output_naming = OutputNaming::qmv,
    .in_place = true, .writes_side_file = false, .erases_input = false, .abort_deletes_output = false,
    .guard = DeletionGuard::same_file, .input_qmd = InputQmdRule::dropped,
    .names_program_on_open_failure = false};

// qmvg4: its own output extensions, menu and catalogue; an erased input takes its .QMD along.
inline constexpr EditionPolicy GROUP4_EDITION{
    .catalog = shell::CatalogEdition::group4, .menu = MenuKind::group4, .output_naming = OutputNaming::group4_kind,
    .in_place = false, .writes_side_file = false, .erases_input = true, .abort_deletes_output = true,
    .guard = DeletionGuard::same_file, .input_qmd = InputQmdRule::erased_with_input,
    .names_program_on_open_failure = true};

}  // namespace driver
