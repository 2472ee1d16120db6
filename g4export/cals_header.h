// The CALS Type 1 header: 2048 bytes of 16 text records of 128 bytes (keyword, value, blanks).
// It comes from the first source that yields one: a stored header listed in the input's QMV 2
// trailer (its orientation, size and density records rewritten for this image), a ".moo" side
// file next to the input (copied as it is), or a default header built from the ImageRecord.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file.h"
#include "qmv/image_record.h"
#include "shell/status.h"

namespace g4export {

inline constexpr std::size_t CALS_RECORD_BYTES = 128;
inline constexpr std::size_t CALS_RECORDS = 16;
using CalsHeader = std::array<std::uint8_t, CALS_RECORD_BYTES * CALS_RECORDS>;

// A stored header block: "CALS", two bytes not examined, then the 2048-byte header.
inline constexpr std::size_t STORED_CALS_HEADER_BYTES = 2054;
inline constexpr std::size_t STORED_CALS_HEADER_START = 6;

// The density class of a density in dots per inch: the first of 200, 240, 300, 400 and 600
// that the density does not exceed (a NaN and the "none" value -1 give 200), else 1200.
std::int16_t get_cals_density_class(double density);

// The three values computed from the image.
std::string cals_orientation_value(std::int16_t rotation);        // "000,270" ...
std::string cals_size_value(std::uint16_t width, std::uint16_t lines);  // "001728,002200"
std::string cals_density_value(double density);                  // "0300"

// The default header of an image.
CalsHeader default_cals_header(std::uint16_t lines, std::uint16_t width,
                               const qmv::ImageRecord& record);

// Rewrites records 7 (rorient), 8 (rpelcnt) and 9 (rdensty) for this image; the rest of each
// of the three records is blanked.
void rewrite_cals_image_records(CalsHeader& header, std::uint16_t lines, std::uint16_t width,
                                const qmv::ImageRecord& record);

// The ".moo" side file of an input: its name with the extension ".moo"; empty when that name
// is the input itself.
std::string moo_file_name(const std::string& input_path);

// Writes the 2048-byte header at the output's current position. ERR_NONE; ERR_OPEN_FAILED
// (the input cannot be opened or positioned); ERR_BAD_SLOT (a stored header block, or a
// ".moo" file, shorter than a header: the ".moo" file is then kept); ERR_SHORT_WRITE. When
// the header came from a ".moo" file, its name is stored in `used_moo_path` (for deletion
// once the conversion has succeeded).
[[nodiscard]] shell::Status write_cals_header(platform::File& output, const std::string& input_path,
                                std::uint16_t lines, std::uint16_t width,
                                const qmv::ImageRecord& record, std::string& used_moo_path);

}  // namespace g4export
