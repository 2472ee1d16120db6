// What a successful Group 4 export must leave: a Morvane Group 4 file (header words, strips,
// the records and a QMV 2 trailer whose strip directory points inside the file) or a CALS
// Type 1 file (a 2048-byte header, then one strip), whose strips libtiff decodes to an image
// of the input's size.
#pragma once

#include <string>

namespace hostile {

// Empty when `output_path` is a sound Group 4 file for the QMV file `input_path`.
std::string check_group4_output(const std::string& input_path, const std::string& output_path);

}  // namespace hostile
