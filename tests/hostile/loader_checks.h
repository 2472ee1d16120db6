// The loaders of QMV files, "convert.msg" and the program trailer, each called on one file
// with what it must do checked: shared by the corrupt-file suites and the fuzz targets. The
// two shell loaders end the run on purpose for some files (a damaged trailer: -1; a catalogue
// with too many messages: -50); *_would_exit tells those files beforehand, so that a fuzz
// target can keep out of the exit and a suite can expect it.
#pragma once

#include <string>

#include "shell/catalog.h"

namespace hostile {

// Reads the file as a QMV file every way the programs do: all its words through the two-slot
// reader (exactly size / 2 of them, then the end), the QMV 2 trailer finder, and reading the
// ImageRecord back (trailer, else .QMD file). Empty, or the fault.
std::string read_qmv_file_every_way(const std::string& path);

// True when load_message_file, finding `path` as its "convert.msg", ends the run.
bool catalogue_would_exit(const std::string& path, shell::CatalogEdition edition);

// Loads `path` (a file named "convert.msg" in the current directory) as the catalogue and
// formats every message in force. With `must_load` a refusal is a fault.
std::string load_catalogue(const std::string& path, shell::CatalogEdition edition, bool must_load);

// True when load_configuration on the program file `path` ends the run (-1), or would take the
// first-start path (an unconfigured record, which reads standard input and runs the menu).
bool trailer_would_exit(const std::string& path);

// Loads the program trailer of `path` and formats every message in force.
std::string load_trailer(const std::string& path);

// Formats every message of the catalogue in force with a few argument lists.
void format_every_message(shell::CatalogEdition edition);

}  // namespace hostile
