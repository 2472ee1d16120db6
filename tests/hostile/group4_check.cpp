/*
 * Checks an exported Group 4 file against the QMV file it came from and returns a text naming the
 * first fault, or an empty one. The line count and width are read from the input's first four
 * bytes, and the output's extension picks the Morvane or the CALS check. Each of those cuts the
 * Group 4 data out as strips and hands them to the libtiff oracle, whose result is compared pixel
 * by pixel with the input. Structure is checked before decoding, and very large images skip the
 * decoding.
 */
#include "group4_check.h"

#include "harness.h"
#include "qmv_check.h"
#include "tools/group4_oracle/group4_oracle.h"

namespace hostile {
namespace {

// These readers do not check bounds: the caller must know that `at` and the following one or three
// bytes lie inside the data.
std::uint16_t be16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]); }
std::uint16_t le16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }
std::uint32_t le32(const Bytes& b, std::size_t at) { return le16(b, at) | (static_cast<std::uint32_t>(le16(b, at + 2)) << 16); }

constexpr std::size_t TRAILER_BYTES = 344;
constexpr std::size_t CALS_HEADER_BYTES = 2048;
constexpr int LINES_PER_STRIP = 512;

// Decoding needs a byte per pixel; beyond this the structure alone is checked.
constexpr std::uint64_t MAX_DECODED_PIXELS = 16u << 20;

// libtiff must decode the data, and to the pixels of the input when its records are sound.
std::string decoded_fault(const group4_oracle::Decoded& decoded, const Bytes& input) {
  if (!decoded.ok) return "libtiff does not decode the Group 4 data: " + decoded.messages;
  const testing_support::QmvRead expected = testing_support::read_qmv(input, testing_support::QmvTail::any, MAX_HELD_PIXELS);
  // An input that does not read as sound gives nothing to compare with, so here it is enough that
  // libtiff decoded the output.
  if (!expected.ok) return {};
  const std::vector<std::uint8_t>& pixels = expected.raster.pixels;
  if (decoded.image.pixels.size() != pixels.size()) return "the Group 4 image has another size";
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (decoded.image.pixels[i] != pixels[i])
      return "the Group 4 image differs from the input at line " + std::to_string(i / expected.raster.width) +
             ", column " + std::to_string(i % expected.raster.width);
  }
  return {};
}

std::string check_morvane(const Bytes& file, const Bytes& input, std::uint16_t lines, std::uint16_t width) {
  if (file.size() < 4 + TRAILER_BYTES) return "Morvane file too short";
  if (be16(file, 0) != lines || be16(file, 2) != width) return "Morvane header words differ from the input's";
  const std::string trailer_fault = testing_support::check_qmv2_trailer(file, 4);
  if (!trailer_fault.empty()) return "Morvane trailer: " + trailer_fault;
  const std::size_t t = file.size() - TRAILER_BYTES;
  const unsigned entries = le16(file, t + 22);
  std::uint32_t raster_length = 0, directory = 0, directory_length = 0;
  for (unsigned k = 0; k < entries; ++k) {
    // An entry takes 16 bytes: its type first, the offset at byte 8 and the length at byte 12.
    // Type 1 gives the raster's length, type 3 the strip directory.
    const std::size_t e = t + 24 + 16 * k;
    if (le16(file, e) == 1) raster_length = le32(file, e + 12);
    if (le16(file, e) == 3) directory = le32(file, e + 8), directory_length = le32(file, e + 12);
  }
  if (directory_length < 8) return "Morvane file without a strip directory";
  const unsigned strips = le16(file, directory);
  // The offsets start 8 bytes into the directory, 4 bytes each, so three strips need 20 bytes.
  // 4ull makes the sum 64 bits wide.
  if (8 + 4ull * strips > directory_length) return "strip directory longer than its block";
  std::vector<Bytes> data;
  for (unsigned i = 0; i < strips; ++i) {
    const std::uint32_t begin = le32(file, directory + 8 + 4 * i);
    // No strip lengths are read: a strip ends where the next begins, and the last ends with the
    // raster. The test below must come before the iterators are formed, or they could run
    // backwards or past the file.
    const std::uint32_t end = i + 1 < strips ? le32(file, directory + 8 + 4 * (i + 1)) : raster_length;
    if (begin > end || end > raster_length || raster_length > t) return "strip " + std::to_string(i) + " outside the raster";
    data.emplace_back(file.begin() + begin, file.begin() + end);
  }
  // Rounds up: 512 lines need one strip, 513 need two, and 0 lines need none.
  if (strips != (lines + LINES_PER_STRIP - 1u) / LINES_PER_STRIP) return std::to_string(strips) + " strips";
  // Widened before multiplying, because two 16-bit values near 65535 overflow an int. An image of
  // 4096 by 4096 is just at the limit and is still decoded.
  if (std::uint64_t{lines} * width > MAX_DECODED_PIXELS) return {};
  return decoded_fault(group4_oracle::decode_group4(data, width, lines, LINES_PER_STRIP, 2), input);
}

std::string check_cals(const Bytes& file, const Bytes& input, std::uint16_t lines, std::uint16_t width) {
  if (file.size() <= CALS_HEADER_BYTES) return "CALS file without data";
  if (std::uint64_t{lines} * width > MAX_DECODED_PIXELS) return {};
  const std::vector<Bytes> strip = {Bytes(file.begin() + CALS_HEADER_BYTES, file.end())};
  return decoded_fault(group4_oracle::decode_group4(strip, width, lines, lines, 1), input);
}

}  // namespace

std::string check_group4_output(const std::string& input_path, const std::string& output_path) {
  const Bytes input = read_bytes(input_path);
  if (input.size() < 4) return "a Group 4 file from an input without a QMV header";
  const std::uint16_t lines = be16(input, 0), width = be16(input, 2);
  const Bytes output = read_bytes(output_path);
  const bool cals = output_path.size() > 4 && output_path.substr(output_path.size() - 4) == ".gp4";
  return cals ? check_cals(output, input, lines, width) : check_morvane(output, input, lines, width);
}

}  // namespace hostile
