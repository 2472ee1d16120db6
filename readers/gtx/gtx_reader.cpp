/*
 * Checks that a GTX file holds Group 3 data and passes it on for conversion. The headers are read
 * first and fill the image record; the compression byte then picks the outcome, and only the Group
 * 3 case goes on to strips::convert_mh_image, with the layout built by gtx_mh_image.
 */
#include "readers/gtx/gtx_reader.h"

#include "platform/file.h"
#include "readers/common/statistics.h"
#include "shell/message_ids.h"
#include "shell/messages.h"

namespace readers::gtx {

// Setting rows_per_strip to the line count makes the whole image one strip. The packed_lines flag
// is inverted on the way, as 0 there means aligned lines.
strips::MhImage gtx_mh_image(const GtxRasterHeader& header) {
  strips::MhImage image;
  image.width = header.width;
  image.length = header.lines;
  image.rows_per_strip = header.lines;
  image.strips = {{header.data_offset, header.data_length}};
  image.reverse_bits = header.reverse_bits != 0;
  image.byte_aligned_lines = header.packed_lines == 0;
  image.foreground = ccitt::CodeColour::black;
  return image;
}

shell::Status convert_gtx_file(const std::string& input_path, std::string& output_path, qmv::ImageRecord& image,
                               std::uint16_t flags) {
  const std::optional<std::int64_t> file_size = platform::file_size(input_path);
  if (!file_size) return shell::ERR_STAT_FAILED;
  platform::File input = platform::File::open_read(input_path);
  if (!input.is_open()) return shell::ERR_OPEN_FAILED;
  GtxFileHeader file_header;
  GtxRasterHeader header;
  if (shell::Status status = read_gtx_header(input, file_header, header); status != shell::ERR_NONE) return status;

  // Only the image record gets the sizes cut to 16 bits; gtx_mh_image passes on the full header
  // values.
  image.lines = static_cast<std::uint16_t>(header.lines);
  image.width = static_cast<std::uint16_t>(header.width);
  // Resolutions are in tenths, so 3000 gives 300 dpi. Unequal or non-positive values leave the
  // density as the caller set it.
  if (header.x_resolution == header.y_resolution && header.y_resolution > 0) {
    image.density = header.y_resolution / 10.0;
    if (flags & shell::CONVERT_VERBOSE) common::print_resolution_dpi(image.density);
  }

  switch (file_header.compression) {
    case GTX_COMPRESSION_RUN_LENGTHS:
      shell::print_message(shell::Stream::out, shell::MSG_GTX_RUNLENGTHS);
      return shell::ERR_UNSUPPORTED_COMPRESSION;
    case GTX_COMPRESSION_GROUP3:
      if (flags & shell::CONVERT_VERBOSE) shell::print_message(shell::Stream::out, shell::MSG_GROUP3_1D);
      if (file_header.data_type != GTX_GROUP3_DATA_TYPE) return shell::ERR_UNSUPPORTED_COMPRESSION;
      return strips::convert_mh_image(input, static_cast<std::uint64_t>(*file_size), output_path, gtx_mh_image(header));
    default:
      shell::print_message(shell::Stream::out, shell::MSG_GROUP4);
      return shell::ERR_UNSUPPORTED_COMPRESSION;
  }
}

}  // namespace readers::gtx
