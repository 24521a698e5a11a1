// The text rules of a relay test and of the fields' shown texts, on any bytes and any number,
// and the results box of one test put together as the relay test does it.
// Input: a text, a number, then one test: command text, relay number, the bytes received into
// the two-blank answer buffer, the clock at its start and end.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/logic/relay_rules.h"
#include "fuzz/fuzz_input.h"
#include "kit/logic/edit_model.h"
#include "kit/logic/text.h"

namespace {

using fuzz::Escaped;
using fuzz::Require;

// Bounds of a value that fits the ten-character numeric field: -999999999 is a minus sign and nine
// digits, and 9999999999 is ten digits.
constexpr long long kNumericMin = -999999999LL;
constexpr long long kNumericMax = 9999999999LL;

// True when every character of `s` is one of `chars`, so an empty `s` passes.
bool AllOf(std::string_view s, std::string_view chars) { return s.find_first_not_of(chars) == std::string_view::npos; }

// Counts matches that do not overlap, because each search resumes just past the previous match:
// "\r\n\r\n" gives 2.
std::size_t Count(std::string_view s, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string_view::npos; at = s.find(what, at + what.size())) ++n;
  return n;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the text helpers on arbitrary bytes, which may include zero bytes; every failure reports
// the text in escaped form.
void TextRules(const std::string& t) {
  const std::string shown = Escaped(t);

  const std::string trimmed = relay::ALLTRIM(t);
  // An empty result is allowed only when the input is made entirely of blanks, TABs, CRs and LFs,
  // which includes the empty input.
  if (trimmed.empty()) {
    Require(AllOf(t, " \t\n\r"), "ALLTRIM emptied a text that is not all blanks, TABs, CRs and LFs", shown);
  } else {
    // The text is leading blanks, TABs, CRs and LFs, the result, then trailing blanks only.
    Require(!AllOf(trimmed.substr(0, 1), " \t\n\r") && trimmed.back() != ' ', "ALLTRIM left a blank at an end", shown);
    // For "\t ab \r  " the result "ab \r" must start at index 2, and only blanks may follow it.
    std::size_t at = t.find_first_not_of(" \t\n\r");
    Require(t.compare(at, trimmed.size(), trimmed) == 0 && AllOf(std::string_view(t).substr(at + trimmed.size()), " "),
            "ALLTRIM took away more than the blanks at the ends", shown);
  }
  // Trimming has to be idempotent, so trimming a second time must change nothing.
  Require(relay::ALLTRIM(trimmed) == trimmed, "ALLTRIM of its own result changed it", shown);
  Require(kit::IsEmptyText(t) == trimmed.empty(), "an empty text by one rule is not by the other", shown);
  // The answer taken from the receive buffer must be exactly its trimmed form, and trimming must
  // keep zero bytes rather than stop at them.
  Require(relay::AnswerText(t) == trimmed, "the answer is not the ALLTRIM of the buffer", shown);
  Require(std::count(trimmed.begin(), trimmed.end(), '\0') == std::count(t.begin(), t.end(), '\0'),
          "the answer lost a zero byte", shown);

  const std::optional<char> letter = relay::CommandLetter(t);
  // `end` is the last character that is not a blank; an empty or all-blank command gives ' ',
  // which falls into the no-letter branch. For example, "@1r5S  " gives 'S'.
  const std::size_t last = t.find_last_not_of(' ');
  const char end = last == std::string::npos ? ' ' : t[last];
  if (end == 'S' || end == 'D' || end == 'L') {
    Require(letter == end, "a command ending in S, D or L gave another letter", shown);
  } else {
    Require(!letter, "a command letter from a command not ending in S, D or L", shown);
  }
  Require(relay::CommandLetter(t + "   ") == letter, "trailing blanks changed the command letter", shown);

  // SetText must show the text up to its first zero byte, so "ab\0cd" shows "ab".
  const std::string set = kit::ShownBySetText(t);
  Require(set.find('\0') == std::string::npos && t.compare(0, set.size(), set) == 0 &&
              (set.size() == t.size() || t[set.size()] == '\0'),
          "SetText does not show the text up to its first zero byte", shown);

  // Refresh may drop a cut-off tail, but that tail must either start with a zero byte or consist
  // only of blanks.
  const std::string refreshed = kit::ShownByRefresh(t);
  Require(refreshed.find('\0') == std::string::npos && t.compare(0, refreshed.size(), refreshed) == 0,
          "Refresh shows other than the start of the text without zero bytes", shown);
  const std::string_view rest = std::string_view(t).substr(refreshed.size());
  Require(rest.empty() || rest[0] == '\0' || AllOf(rest, " "), "Refresh cut the text before its end", shown);
  // This is checked only when there is no zero byte, because a cut at a zero byte may leave blanks
  // just before it: "a \0" can show "a ".
  if (t.find('\0') == std::string::npos) {
    Require(refreshed.empty() || refreshed.back() != ' ', "Refresh kept a trailing blank", shown);
  }
  Require(kit::ShownByRefresh(t + "  ") == refreshed, "trailing blanks changed what Refresh shows", shown);

  // The read-back value must fit in ten characters, and only the first ten characters may affect
  // it; `substr` clamps for shorter texts.
  const long long value = kit::NumericReadBack(t);
  Require(value >= kNumericMin && value <= kNumericMax, "a read-back value beyond ten characters", shown);
  const std::string_view ten = std::string_view(t).substr(0, kit::kNumericWidth);
  Require(kit::NumericReadBack(ten) == value, "characters after the tenth changed the value", shown);
  // A negative value is accepted only when the first non-blank character of those ten is a minus
  // sign.
  if (value < 0) {
    Require(ten[ten.find_first_not_of(' ')] == '-', "a negative value from a text not beginning with a minus", shown);
  }
  if (std::none_of(ten.begin(), ten.end(), IsDigit)) Require(value == 0, "a value from a text without digits", shown);

  // The limit 99 * 3600 + 99 * 60 + 99 = 362439 is the largest value two digits per field can
  // express.
  const long long seconds = relay::TIMETOSEC(t);
  Require(seconds >= 0 && seconds <= 99 * 3600 + 99 * 60 + 99, "TIMETOSEC beyond two digits each", shown);
}

// "hh:mm:ss" with at least two digits of hours and minutes and seconds below 60: the seconds it
// stands for, or -1.
long long ClockSeconds(std::string_view s) {
  // The colons are located from the end, so the hours field takes everything before the second
  // colon. The minimum size of 8 therefore requires at least two hour digits. For example,
  // "123:04:05" gives 123 * 3600 + 4 * 60 + 5 = 442805.
  if (s.size() < 8 || s[s.size() - 3] != ':' || s[s.size() - 6] != ':') return -1;
  std::string_view h = s.substr(0, s.size() - 6), m = s.substr(s.size() - 5, 2), sec = s.substr(s.size() - 2);
  // A first digit above 5 rejects minutes or seconds of 60 or more.
  if (!std::all_of(h.begin(), h.end(), IsDigit) || !std::all_of(m.begin(), m.end(), IsDigit) ||
      !std::all_of(sec.begin(), sec.end(), IsDigit) || m[0] > '5' || sec[0] > '5')
    return -1;
  long long hours = 0;
  std::from_chars(h.data(), h.data() + h.size(), hours);
  return hours * 3600 + (m[0] - '0') * 600 + (m[1] - '0') * 60 + (sec[0] - '0') * 10 + (sec[1] - '0');
}

// Checks the number formatting against the shown text rules for any 64-bit value.
void NumberRules(long long n) {
  const std::string shown = std::to_string(n);

  const std::string text = relay::RelayText(n);
  long long back = 0;
  // The relay text must read back whole: no error, no characters left over, and the same value.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
  Require(error == std::errc() && end == text.data() + text.size() && back == n,
          "the relay text does not read back as the number", shown + " " + Escaped(text));
  std::string_view digits = std::string_view(text).substr(n < 0 ? 1 : 0);
  // The digits after an optional minus sign may begin with 0 only when the text is the single
  // digit "0".
  Require((n < 0) == (text[0] == '-') && std::all_of(digits.begin(), digits.end(), IsDigit) &&
              (digits.size() == 1 || digits[0] != '0'),
          "the relay text is not a minus sign and digits without leading zeros", shown + " " + Escaped(text));
  // STR pads to a width of ten but never cuts. So 42 gives ten characters that trim to "42", and
  // an eleven-digit number gives eleven characters.
  Require(relay::ALLTRIM(relay::STR(n)) == text, "the relay text is not ALLTRIM(STR(n))", shown);
  Require(relay::STR(n).size() == std::max<std::size_t>(10, text.size()), "STR is not ten characters wide", shown);
  // For each letter the command must read as, for example, "@1r7S" for relay 7 and 'S', and that
  // command must give its letter back.
  for (char letter : {'S', 'D', 'L'}) {
    const std::string command = relay::RelayCommand(n, letter);
    Require(command == "@1r" + text + letter && relay::CommandLetter(command) == letter,
            "a relay command other than @1r, the relay text and its letter", Escaped(command));
  }

  const std::string display = kit::NumericDisplayText(n);
  // A number that fits is padded on the left to ten characters, so -5 gives eight blanks and then
  // "-5". A number that does not fit is shown unpadded.
  if (n >= kNumericMin && n <= kNumericMax) {
    Require(display.size() == kit::kNumericWidth && kit::NumericReadBack(display) == n &&
                display == std::string(kit::kNumericWidth - text.size(), ' ') + text,
            "a number that fits is not shown right-aligned in ten characters", shown + " " + Escaped(display));
  } else {
    Require(display == text, "a number too wide is not shown whole", shown + " " + Escaped(display));
  }
  Require(kit::ShownBySetText(n) == display && kit::ShownByRefresh(n) == display,
          "a numeric field shows other than the display format", shown);

  const std::string clock = relay::SECTOTIME(n);
  // A negative count is shown as zero time. Below 100 hours the result must be exactly hh:mm:ss
  // and must convert back: 3661 gives "01:01:01".
  if (n < 0) {
    Require(clock == "00:00:00", "a negative count is not shown as 00:00:00", shown + " " + clock);
  } else {
    Require(ClockSeconds(clock) == n, "SECTOTIME does not stand for the count", shown + " " + clock);
    if (n < 100 * 3600) Require(clock.size() == 8 && relay::TIMETOSEC(clock) == n, "SECTOTIME is not hh:mm:ss", clock);
  }
}

// Returns a clock whose every reading is the same local date and time of day.
relay::Clock At(int hour, int minute, int second) {
  return [=] { return relay::LocalDateTime{2012, 6, 3, hour, minute, second}; };
}

relay::Clock Reading(fuzz::Input& in) {
  // Declaring the values in separate declarators fixes the order in which the bytes are read.
  // Evaluating them as call arguments would leave that order unspecified. The picks give hour 0–23
  // and minute and second 0–59.
  int hour = in.Pick(24), minute = in.Pick(60);
  return At(hour, minute, in.Pick(60));
}

// A results box with its bound value, used as the console's HEdit uses its model.
struct Box {
  // The model of the results box; its GetText is what the assertions inspect.
  kit::ResultsBoxModel model;
  // The value the model last wrote out, which Refresh feeds back to the model.
  std::string bound;
  void SetText(const std::string& text) {
    kit::EditAction a = model.SetText(text);
    // This expects the action from SetText to carry a write that holds a string; std::get throws
    // otherwise.
    bound = std::get<std::string>(*a.write);
  }
  void Refresh() { model.Refresh(bound); }
};

// Builds one test's results box from the input and checks its lines. Only commands ending in S, D
// or L get this far.
void OneTest(fuzz::Input& in) {
  const std::string command = in.Text();
  // The low bit of one byte chooses between a full 64-bit relay number and a signed 32-bit one.
  const long long relayNumber = in.Byte() & 1 ? in.Number() : in.Int();
  // The answer buffer is two blanks. Zero to two received bytes overwrite its start, and any
  // position not received stays blank.
  std::string buffer = relay::SPACE(2);
  const unsigned received = in.Pick(3);
  for (unsigned i = 0; i < received; ++i) buffer[i] = in.Char();
  const relay::Clock start = Reading(in), end = Reading(in);

  const std::optional<char> letter = relay::CommandLetter(command);
  if (!letter) return;
  const long long elapsed =
      relay::ElapsedSeconds(relay::TIMETOSEC(relay::TIME(start)), relay::TIMETOSEC(relay::TIME(end)));
  // Whatever order the two times of day come in, the elapsed time has to fall within one day.
  Require(elapsed >= 0 && elapsed <= 86399, "elapsed seconds of two times of day beyond a day",
          std::to_string(elapsed));

  const std::string sent = relay::RelayCommand(relayNumber, *letter);
  const std::string answer = relay::AnswerText(buffer);
  Box box;
  // Each SetText is followed by a Refresh, so later lines are appended to the text as Refresh left
  // it rather than to the text as it was set.
  box.SetText("Enviou comando: " + sent);
  box.Refresh();
  if (*letter == 'S') {
    box.SetText(box.model.GetText() + "\r\nRetorno: " + answer);
    box.Refresh();
  }
  box.SetText(box.model.GetText() + "\r\nTempo Total: " + relay::SECTOTIME(elapsed));
  box.Refresh();

  const std::string& text = box.model.GetText();
  const std::string shown = Escaped(text) + " after " + Escaped(buffer);
  Require(text.find('\0') == std::string::npos, "the results box holds a zero byte", shown);
  // An S command adds the answer line and so has two line breaks; any other command has one.
  Require(Count(text, "\r\n") == (*letter == 'S' ? 2u : 1u), "the results box holds other than its lines", shown);
  Require(text.rfind("Enviou comando: " + sent + "\r\n", 0) == 0, "the results box does not begin with the command",
          shown);
  const std::string tail = "\r\nTempo Total: " + relay::SECTOTIME(elapsed);
  Require(text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0,
          "the results box does not end in the elapsed time", shown);
  if (*letter == 'S') {
    // The answer line runs from the first line break up to the elapsed-time tail.
    const std::size_t from = text.find("\r\n") + 2;
    const std::string line = text.substr(from, text.size() - tail.size() - from);
    const std::string full = "Retorno: " + answer;
    // The shown line may be cut at a zero byte or lose its trailing blanks, so it only has to be a
    // prefix of "Retorno: " plus the answer.
    Require(line.rfind("Retorno:", 0) == 0 && full.compare(0, line.size(), line) == 0,
            "the answer line is not the start of the answer", shown);
    // Without a zero byte, only trailing blanks may go: an all-blank buffer gives an empty answer
    // and the line "Retorno:".
    if (answer.find('\0') == std::string::npos)
      Require(line == relay::ALLTRIM(full), "the answer line lost bytes", shown);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Reads a text, then a number, then one test, all from the same input in that order; reads past
  // the end give zeros.
  fuzz::Input in(data, size);
  TextRules(in.Text());
  NumberRules(in.Number());
  OneTest(in);
  return 0;
}
