#pragma once
// What a device connection of the fake controller does: rules "TRIGGER: ACTION, ...", ';' between.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Action {
  enum Kind { send, sleep, close, reset, noread, flood, trickle } kind;
  std::string bytes;  // send
  long number = 0;    // sleep: milliseconds; flood, trickle: byte count
  long interval = 0;  // trickle: milliseconds between two bytes
};

struct Rule {
  enum Trigger { accept, bytes, chunk, cmd, each } trigger;
  long number = 0;  // bytes, chunk, cmd
  char letter = 0;  // each
  std::vector<Action> actions;
};

using Behaviour = std::vector<Rule>;

// nullopt with a reason in error when the text does not follow the grammar.
std::optional<Behaviour> parse_behaviour(std::string_view text, std::string& error);

std::optional<std::string> from_hex(std::string_view hex);
std::string to_hex(std::string_view bytes);  // "-" for none

// Finds relay commands ("@1r", digits or minus, one letter) in a byte stream however it is split.
class CommandScanner {
 public:
  // Letters of the commands that the bytes complete, in order.
  std::string feed(std::string_view bytes);

 private:
  int state_ = 0;  // 0 nothing, 1 "@", 2 "@1", 3 "@1r", 4 "@1r" and a digit or minus
};

// The byte at position i of what "flood" sends.
inline char flood_byte(std::size_t i) { return static_cast<char>('a' + i % 26); }
