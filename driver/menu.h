// The configuration menu: the only way the stored settings change. It clears the screen, loads
// a replacement catalogue when "convert.msg" is found, asks each setting with its stored value
// (an empty answer keeps it, an invalid one prints "Invalid option" and asks again) and writes
// the trailer back into the program file.
#pragma once

#include <string>

#include "driver/edition.h"
#include "shell/trailer.h"

namespace driver {

// The menu of the program's edition: the standard one, the upgrade tool's (no output
// directory, output format or erase reset) or the Group 4 export's.
void run_configuration_menu(const std::string& program_path, shell::ConfigRecord& config, const EditionPolicy& edition);

}  // namespace driver
