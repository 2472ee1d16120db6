#include "qmv/qmd_line.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/file.h"
#include "shell/messages.h"
#include "shell/numbers.h"

namespace qmv {
namespace {

constexpr std::size_t QMD_READ_LIMIT = 64 * 1024;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Walks the pattern over the text, one directive at a time.
struct QmdScanner {
  std::string_view text;
  std::size_t at = 0;

  void skip_space() {
    while (at < text.size() && is_space(text[at])) ++at;
  }
  bool literal(char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
  }
  // "%hd": white space, a sign, digits; false when there are none or the value is beyond 16 bits.
  bool integer(std::int16_t& out) {
    skip_space();
    std::size_t i = at;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::size_t first_digit = i;
    long value = 0;
    while (i < text.size() && is_digit(text[i])) {
      if (value <= 100000) value = value * 10 + (text[i] - '0');
      ++i;
    }
    if (i == first_digit) return false;
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
      return false;
    out = static_cast<std::int16_t>(value);
    at = i;
    return true;
  }
  // "%lf": white space, then a number by the shared number rules; false when there is none or
  // it overflows.
  bool real(double& out) {
    std::string_view rest = text.substr(at);
    std::size_t length = shell::real_prefix_length(rest);
    if (length == 0) return false;
    double value = shell::read_real(rest.substr(0, length));
    if (!std::isfinite(value)) return false;
    out = value;
    at += length;
    return true;
  }
};

}  // namespace

// Through the suite's formatter, which prints a signalling NaN (from a damaged file) as a
// quiet one instead of raising the invalid-operation trap the programs run with.
std::string format_qmd_line(const ImageRecord& r) {
  return shell::format_text("(%hd %hd %hd %hd %hd %hd (%lf %lf) %lf %lf)\r\n",
                            {int{r.speckle_limit}, int{r.skip_factor}, int{r.image_mode}, int{r.color},
                             int{r.rotation}, int{r.reserved_short}, r.x_position, r.y_position, r.scale, r.density});
}

int scan_qmd_line(std::string_view text, ImageRecord& r) {
  QmdScanner s{text};
  std::int16_t* integers[] = {&r.speckle_limit, &r.skip_factor, &r.image_mode, &r.color, &r.rotation, &r.reserved_short};
  int stored = 0;
  if (!s.literal('(')) return stored;
  for (std::int16_t* field : integers) {
    if (!s.integer(*field)) return stored;
    ++stored;
  }
  s.skip_space();
  if (!s.literal('(')) return stored;
  double* reals[] = {&r.x_position, &r.y_position, &r.scale, &r.density};
  for (int k = 0; k < 4; ++k) {
    if (k == 2) {
      if (!s.literal(')')) return stored;
    }
    if (!s.real(*reals[k])) return stored;
    ++stored;
  }
  return stored;
}

int read_qmd_file(const std::string& path, ImageRecord& record) {
  // Only a regular file: opening a named pipe or a device of that name could wait for ever.
  if (!platform::is_regular_file(path)) return -1;
  platform::File file = platform::File::open_read(path);
  if (!file.is_open()) return -1;
  std::string text(QMD_READ_LIMIT, '\0');
  long long got = file.read(text.data(), text.size());
  if (got < 0) return -1;
  text.resize(static_cast<std::size_t>(got));
  return scan_qmd_line(text, record);
}

}  // namespace qmv
