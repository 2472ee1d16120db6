// The message formatter. Catalogue texts may come from a file the user supplies, so they are
// never handed to printf: each conversion is parsed here, checked against the type of its
// argument, and only then converted (numbers through snprintf with a format string built
// from the checked conversion alone).
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "shell/catalog.h"
#include "shell/messages.h"

namespace shell {
namespace {

// Width and precision beyond this are taken as this: no text can ask for huge output.
constexpr int MAX_FIELD = 4096;

// What a conversion takes: the argument kinds that placeholders_match compares, a literal
// "%", or nothing (an unknown or unfinished conversion, printed as it stands).
enum class Family { none, percent, integer, unsigned_integer, character, string, real };

enum class Length { none, hh, h, l, ll };

struct Conversion {
  Family family = Family::none;
  bool left = false;   // '-'
  bool plus = false;   // '+'
  bool space = false;  // ' '
  bool alt = false;    // '#'
  bool zero = false;   // '0'
  int width = -1;
  int precision = -1;
  Length length = Length::none;
  char letter = '\0';
  std::size_t end = 0;  // index behind the conversion in the format
};

Family family_of(char letter) {
  switch (letter) {
    case 'd': case 'i': return Family::integer;
    case 'u': case 'x': case 'X': case 'o': return Family::unsigned_integer;
    case 'c': return Family::character;
    case 's': return Family::string;
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': return Family::real;
    case '%': return Family::percent;
    default: return Family::none;
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal field at `at`, saturating at MAX_FIELD.
int read_field(std::string_view format, std::size_t& at) {
  int value = 0;
  while (at < format.size() && is_digit(format[at])) {
    value = std::min(MAX_FIELD, value * 10 + (format[at] - '0'));
    ++at;
  }
  return value;
}

// Parses the conversion whose '%' is at `start`. A conversion cut off by the end of the text
// or ending in a letter we do not convert has family none and ends where parsing stopped.
Conversion parse_conversion(std::string_view format, std::size_t start) {
  Conversion conv;
  std::size_t at = start + 1;
  for (; at < format.size(); ++at) {
    const char c = format[at];
    if (c == '-') conv.left = true;
    else if (c == '+') conv.plus = true;
    else if (c == ' ') conv.space = true;
    else if (c == '#') conv.alt = true;
    else if (c == '0') conv.zero = true;
    else break;
  }
  if (at < format.size() && is_digit(format[at])) conv.width = read_field(format, at);
  if (at < format.size() && format[at] == '.') {
    ++at;
    conv.precision = read_field(format, at);
  }
  if (at < format.size() && (format[at] == 'h' || format[at] == 'l')) {
    const char first = format[at++];
    const bool doubled = at < format.size() && format[at] == first;
    if (doubled) ++at;
    conv.length = first == 'h' ? (doubled ? Length::hh : Length::h)
                               : (doubled ? Length::ll : Length::l);
  }
  if (at < format.size()) {
    conv.letter = format[at++];
    conv.family = family_of(conv.letter);
  }
  conv.end = at;
  return conv;
}

bool accepts(Family family, MsgArg::Kind kind) {
  switch (family) {
    case Family::integer:
    case Family::unsigned_integer:
    case Family::character:
      return kind == MsgArg::Kind::integer || kind == MsgArg::Kind::unsigned_integer ||
             kind == MsgArg::Kind::character;
    case Family::string: return kind == MsgArg::Kind::string;
    case Family::real: return kind == MsgArg::Kind::real;
    default: return false;
  }
}

// "%" with the flags, width and precision of `conv` that apply to its family, then `tail`
// (length modifier and letter) for snprintf.
std::string printf_directive(const Conversion& conv, std::string_view tail) {
  std::string directive = "%";
  const bool is_signed = conv.family == Family::integer || conv.family == Family::real;
  if (conv.left) directive += '-';
  if (conv.plus && is_signed) directive += '+';
  if (conv.space && is_signed) directive += ' ';
  if (conv.alt && conv.family != Family::integer) directive += '#';
  if (conv.zero) directive += '0';
  if (conv.width >= 0) directive += std::to_string(conv.width);
  if (conv.precision >= 0) directive += '.' + std::to_string(conv.precision);
  directive += tail;
  return directive;
}

// The value with a signalling NaN made quiet, by its bits: printing a signalling NaN (from a
// damaged file) would raise the invalid-operation trap the programs run with.
double quiet_nan(double v) {
  auto bits = std::bit_cast<std::uint64_t>(v);
  if ((bits & 0x7FF0000000000000u) == 0x7FF0000000000000u && (bits & 0x000FFFFFFFFFFFFFu) != 0)
    bits |= 0x0008000000000000u;
  return std::bit_cast<double>(bits);
}

template <typename Value>
void append_printf(std::string& out, const std::string& directive, Value value) {
  const int size = std::snprintf(nullptr, 0, directive.c_str(), value);
  if (size <= 0) return;
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
  std::snprintf(buffer.data(), buffer.size(), directive.c_str(), value);
  out.append(buffer.data(), static_cast<std::size_t>(size));
}

// `text` padded with blanks to the width, on the left unless '-' was given.
void append_padded(std::string& out, const Conversion& conv, std::string_view text) {
  const std::size_t width = conv.width > 0 ? static_cast<std::size_t>(conv.width) : 0;
  const std::size_t pad = width > text.size() ? width - text.size() : 0;
  if (!conv.left) out.append(pad, ' ');
  out.append(text);
  if (conv.left) out.append(pad, ' ');
}

// The argument narrowed as printf narrows it for the length modifier of the conversion.
long long signed_value(const Conversion& conv, long long v) {
  switch (conv.length) {
    case Length::hh: return static_cast<signed char>(v);
    case Length::h: return static_cast<short>(v);
    case Length::none: return static_cast<int>(v);
    default: return v;
  }
}

unsigned long long unsigned_value(const Conversion& conv, long long v) {
  switch (conv.length) {
    case Length::hh: return static_cast<unsigned char>(v);
    case Length::h: return static_cast<unsigned short>(v);
    case Length::none: return static_cast<unsigned>(v);
    default: return static_cast<unsigned long long>(v);
  }
}

void append_conversion(std::string& out, const Conversion& conv, const MsgArg& arg) {
  switch (conv.family) {
    case Family::integer:
      append_printf(out, printf_directive(conv, "lld"), signed_value(conv, arg.integer));
      break;
    case Family::unsigned_integer:
      append_printf(out, printf_directive(conv, std::string("ll") + conv.letter),
                    unsigned_value(conv, arg.integer));
      break;
    case Family::character: {
      const char byte = static_cast<char>(static_cast<unsigned char>(arg.integer));
      append_padded(out, conv, std::string_view(&byte, 1));
      break;
    }
    case Family::string: {
      std::string_view text = arg.text;
      if (conv.precision >= 0 && text.size() > static_cast<std::size_t>(conv.precision)) {
        text = text.substr(0, static_cast<std::size_t>(conv.precision));
      }
      append_padded(out, conv, text);
      break;
    }
    case Family::real:
      append_printf(out, printf_directive(conv, std::string(1, conv.letter)), quiet_nan(arg.real));
      break;
    default:
      break;
  }
}

// The argument kinds that the conversions of `text` take, in order.
std::vector<Family> argument_families(std::string_view text) {
  std::vector<Family> families;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] != '%') {
      ++at;
      continue;
    }
    const Conversion conv = parse_conversion(text, at);
    if (conv.family != Family::none && conv.family != Family::percent) {
      families.push_back(conv.family);
    }
    at = conv.end;
  }
  return families;
}

}  // namespace

std::string format_text(std::string_view format, std::initializer_list<MsgArg> args) {
  std::string out;
  out.reserve(format.size());
  const MsgArg* next = args.begin();
  for (std::size_t at = 0; at < format.size();) {
    const std::size_t percent = format.find('%', at);
    if (percent == std::string_view::npos) {
      out.append(format.substr(at));
      break;
    }
    out.append(format.substr(at, percent - at));
    const Conversion conv = parse_conversion(format, percent);
    if (conv.family == Family::percent) {
      out += '%';
    } else if (conv.family == Family::none) {
      out.append(format.substr(percent, conv.end - percent));
    } else if (next != args.end()) {
      // Each placeholder takes the next argument; one of the wrong family prints nothing.
      if (accepts(conv.family, next->kind)) append_conversion(out, conv, *next);
      ++next;
    }
    at = conv.end;
  }
  return out;
}

bool placeholders_match(std::string_view text, std::string_view builtin) {
  return argument_families(text) == argument_families(builtin);
}

}  // namespace shell
