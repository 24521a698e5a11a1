/*
 * Turns a behaviour text such as "cmd 3: sleep 1000, reset" into rules. Rules are split on ';',
 * each with a trigger before ':' and comma-separated actions after it, and a malformed rule or
 * action fails the whole parse with a message left in error. from_hex and to_hex convert between
 * bytes and lowercase hex, with "-" standing for no bytes in both directions. CommandScanner picks
 * out the command letter of each "@1r<digits><letter>" in a byte stream, keeping its match state
 * between feeds so that a command split across reads is still found.
 */
#include "behaviour.h"

#include <cctype>
#include <cstdlib>

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Every part is trimmed and kept, empty ones too, so "a,,b" gives three parts; a text with no
// separator gives one part.
std::vector<std::string_view> split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    std::size_t at = s.find(separator);
    parts.push_back(trim(s.substr(0, at)));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

// "word rest": the word and the trimmed rest.
std::pair<std::string_view, std::string_view> head(std::string_view s) {
  std::size_t at = s.find_first_of(" \t");
  if (at == std::string_view::npos) return {s, {}};
  return {s.substr(0, at), trim(s.substr(at))};
}

std::optional<long> number(std::string_view s) {
  // At most nine digits keeps the value below 10^9, so the sum cannot overflow a long; signs and
  // spaces are refused.
  if (s.empty() || s.size() > 9) return std::nullopt;
  long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::optional<Action> parse_action(std::string_view text, std::string& error) {
  auto [word, rest] = head(text);
  Action a{};
  if (word == "send") {
    auto bytes = from_hex(rest);
    // "send -" decodes to no bytes and is refused here, so a send action always has at least one
    // byte.
    if (!bytes || bytes->empty()) {
      error = "send needs hex bytes: " + std::string(text);
      return std::nullopt;
    }
    a.kind = Action::send;
    a.bytes = *bytes;
    return a;
  }
  if (word == "sleep" || word == "flood") {
    auto n = number(rest);
    if (!n) {
      error = std::string(word) + " needs a number: " + std::string(text);
      return std::nullopt;
    }
    a.kind = word == "sleep" ? Action::sleep : Action::flood;
    a.number = *n;
    return a;
  }
  if (word == "trickle") {
    auto [count, interval] = head(rest);
    auto n = number(count);
    auto ms = number(interval);
    if (!n || !ms) {
      error = "trickle needs a byte count and milliseconds: " + std::string(text);
      return std::nullopt;
    }
    a.kind = Action::trickle;
    a.number = *n;
    a.interval = *ms;
    return a;
  }
  // These actions take no argument: "close now" falls through to the unknown-action error.
  static const std::pair<std::string_view, Action::Kind> bare[] = {
      {"close", Action::close}, {"reset", Action::reset}, {"noread", Action::noread}};
  for (auto& [name, kind] : bare) {
    if (word == name && rest.empty()) {
      a.kind = kind;
      return a;
    }
  }
  error = "unknown action: " + std::string(text);
  return std::nullopt;
}

std::optional<Rule> parse_rule(std::string_view text, std::string& error) {
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    error = "rule without ':': " + std::string(text);
    return std::nullopt;
  }
  auto [word, rest] = head(trim(text.substr(0, colon)));
  Rule r{};
  if (word == "accept" && rest.empty()) {
    r.trigger = Rule::accept;
  } else if (word == "each" && rest.size() == 1) {
    r.trigger = Rule::each;
    r.letter = rest[0];
  } else if (word == "bytes" || word == "chunk" || word == "cmd") {
    auto n = number(rest);
    // Zero is refused for these triggers, as are missing or non-digit numbers.
    if (!n || *n == 0) {
      error = std::string(word) + " needs a number from 1: " + std::string(text);
      return std::nullopt;
    }
    r.trigger = word == "bytes" ? Rule::bytes : word == "chunk" ? Rule::chunk : Rule::cmd;
    r.number = *n;
  } else {
    error = "unknown trigger: " + std::string(text);
    return std::nullopt;
  }
  // An empty action list, as in "accept:", still yields one empty part, which parse_action rejects
  // as an unknown action.
  for (std::string_view part : split(text.substr(colon + 1), ',')) {
    auto a = parse_action(part, error);
    if (!a) return std::nullopt;
    r.actions.push_back(std::move(*a));
  }
  return r;
}

}  // namespace

std::optional<Behaviour> parse_behaviour(std::string_view text, std::string& error) {
  Behaviour b;
  text = trim(text);
  // An empty text or "silent" gives no rules; empty parts between ';' are skipped, so a trailing
  // ';' is accepted.
  if (text.empty() || text == "silent") return b;
  for (std::string_view part : split(text, ';')) {
    if (part.empty()) continue;
    auto r = parse_rule(part, error);
    if (!r) return std::nullopt;
    b.push_back(std::move(*r));
  }
  return b;
}

std::optional<std::string> from_hex(std::string_view hex) {
  // "-" is the empty byte string, matching what to_hex writes for no bytes.
  if (hex == "-") return std::string();
  if (hex.size() % 2) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
  }
  return bytes;
}

std::string to_hex(std::string_view bytes) {
  if (bytes.empty()) return "-";
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex.push_back(digits[c >> 4]);
    hex.push_back(digits[c & 15]);
  }
  return hex;
}

std::string CommandScanner::feed(std::string_view bytes) {
  std::string letters;
  for (char c : bytes) {
    bool digit = (c >= '0' && c <= '9') || c == '-';
    bool letter = std::isalpha(static_cast<unsigned char>(c));
    // States: 0 idle, 1 after '@', 2 after "@1", 3 after "@1r", 4 inside the relay number (digits
    // or '-'). The first letter after the number is recorded; e.g. "@1r-5L@1r1S" yields "LS".
    switch (state_) {
      case 1: state_ = c == '1' ? 2 : 0; break;
      case 2: state_ = c == 'r' ? 3 : 0; break;
      case 3: state_ = digit ? 4 : 0; break;
      case 4:
        if (digit) break;
        if (letter) letters.push_back(c);
        state_ = 0;
        break;
      default: state_ = 0; break;
    }
    // Checked after the switch so that an '@' breaking a partial match starts a new one at once:
    // "@1@1r1S" still yields "S".
    if (state_ == 0 && c == '@') state_ = 1;
  }
  return letters;
}
