/*
 * Formats and parses the texts of a relay test: the command letter, the relay number and command
 * text, answer trimming, and the time of day. Elapsed time goes from text to seconds through
 * TIMETOSEC, takes the difference in ElapsedSeconds, and goes back to text through SECTOTIME.
 */
#include "app/logic/relay_rules.h"

#include <cstdio>

#include "kit/logic/text.h"

namespace relay {

namespace {

std::string ClockText(int hours, int minutes, int seconds) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
  return text;
}

long long Digits(std::string_view piece) {
  long long n = 0;
  for (char c : piece) {
    // Stops at the first non-digit, so " 5" gives 0 and "5x" gives 5.
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string_view Piece(std::string_view text, std::size_t at) {
  // substr clamps at the end, so "12:3" gives the pieces "12" and "3", and no piece at 6, for
  // 12*3600 + 3*60 = 43380.
  return at < text.size() ? text.substr(at, 2) : std::string_view();
}

}  // namespace

std::optional<char> CommandLetter(std::string_view command) {
  std::string_view text = kit::TrimTrailingBlanks(command);
  if (text.empty()) return std::nullopt;
  char c = text.back();
  if (c == 'S' || c == 'D' || c == 'L') return c;
  return std::nullopt;
}

std::string SPACE(std::size_t n) { return std::string(n, ' '); }

std::string STR(long long n) {
  std::string digits = std::to_string(n);
  // -5 is two characters, so eight blanks go in front.
  return digits.size() >= 10 ? digits : SPACE(10 - digits.size()) + digits;
}

std::string ALLTRIM(std::string_view text) {
  return std::string(kit::TrimTrailingBlanks(kit::TrimLeadingWhiteSpace(text)));
}

std::string RelayText(long long relay) { return ALLTRIM(STR(relay)); }

std::string RelayCommand(long long relay, char letter) { return "@1r" + RelayText(relay) + letter; }

std::string AnswerText(std::string_view buffer) { return ALLTRIM(buffer); }

std::string TIME(const Clock& clock) {
  LocalDateTime now = clock();
  return ClockText(now.hour, now.minute, now.second);
}

long long TIMETOSEC(std::string_view time) {
  return Digits(Piece(time, 0)) * 3600 + Digits(Piece(time, 3)) * 60 + Digits(Piece(time, 6));
}

long long ElapsedSeconds(long long start, long long end) {
  long long elapsed = end - start;
  // Start 86390 and end 10 give -86380, plus 86400 gives 20.
  return elapsed < 0 ? elapsed + 86400 : elapsed;
}

std::string SECTOTIME(long long seconds) {
  if (seconds < 0) seconds = 0;
  char text[40];
  // 3725 gives 3725/3600 = 1, 3725/60%60 = 2 and 3725%60 = 5, so "01:02:05".
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

}  // namespace relay
