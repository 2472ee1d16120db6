// Printing catalogue messages. Catalogue texts are never handed to printf: one formatter of
// our own fills their placeholders (d i u x X o c s f F e E g G, with flags, width, precision,
// hh/h/l/ll, and %%) from type-tagged arguments, so a replaced catalogue cannot make a run
// misbehave.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace shell {

enum class Stream { out, err };

// One argument of a message. The kind decides which placeholders accept it: the three integer
// kinds fill d i u x X o c (converted as printf would after promotion), doubles fill
// f F e E g G, strings fill s. A placeholder without a fitting argument prints nothing.
struct MsgArg {
  enum class Kind { integer, unsigned_integer, character, string, real };
  Kind kind;
  long long integer = 0;
  double real = 0.0;
  std::string_view text;

  MsgArg(int v) : kind(Kind::integer), integer(v) {}
  MsgArg(long v) : kind(Kind::integer), integer(v) {}
  MsgArg(long long v) : kind(Kind::integer), integer(v) {}
  MsgArg(unsigned v) : kind(Kind::unsigned_integer), integer(static_cast<long long>(v)) {}
  MsgArg(unsigned long v) : kind(Kind::unsigned_integer), integer(static_cast<long long>(v)) {}
  MsgArg(char v) : kind(Kind::character), integer(static_cast<unsigned char>(v)) {}
  MsgArg(double v) : kind(Kind::real), real(v) {}
  MsgArg(const char* v) : kind(Kind::string), text(v ? v : "") {}
  MsgArg(std::string_view v) : kind(Kind::string), text(v) {}
  MsgArg(const std::string& v) : kind(Kind::string), text(v) {}
};

// Fills the placeholders of `format` from `args`.
std::string format_text(std::string_view format, std::initializer_list<MsgArg> args);

// The text of message `number` in the catalogue in force (the built-in text where the
// catalogue has none of that number).
std::string_view message_text(int number);

// Formats message `number` and writes it, byte for byte, to the stream.
void print_message(Stream stream, int number, std::initializer_list<MsgArg> args = {});

// Writes a fixed text (no placeholders) to the stream.
void print_text(Stream stream, std::string_view text);

}  // namespace shell
