// The fault report's text and file rules on any fault record, call chain, build text, clock
// reading and current directory.
// Input: the record's fields, a chain, the build text, the clock, the current directory.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/logic/fault_report.h"
#include "fuzz/fuzz_input.h"
#include "kit/logic/text.h"

namespace {

using fuzz::Escaped;
using fuzz::Require;

// Only whole CR LF pairs count, without overlap; "a\r\n\r\nb" gives 2, while a lone "\n" gives 0.
std::size_t LineBreaks(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t at = s.find("\r\n"); at != std::string_view::npos; at = s.find("\r\n", at + 2)) ++n;
  return n;
}

// There is always at least one line: "" gives {""}, and a trailing CR LF gives an empty last line.
std::vector<std::string> Lines(std::string_view s) {
  std::vector<std::string> lines;
  for (;;) {
    std::size_t at = s.find("\r\n");
    lines.emplace_back(s.substr(0, at));
    if (at == std::string_view::npos) return lines;
    s.remove_prefix(at + 2);
  }
}

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// dd, then the separator and dd twice more, every d a digit.
bool TwoDigitsJoined(std::string_view s, char separator) {
  // Positions 2 and 5 must hold the separator and all others a digit, as in "12/31/59".
  if (s.size() != 8) return false;
  for (std::size_t i = 0; i < 8; ++i) {
    bool digit = s[i] >= '0' && s[i] <= '9';
    if (i % 3 == 2 ? s[i] != separator : !digit) return false;
  }
  return true;
}

// There is no check here: callers first pass the text through TwoDigitsJoined.
int TwoDigits(std::string_view s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

kit::Error Record(fuzz::Input& in) {
  kit::Error e;
  e.SEVERITY = static_cast<std::uint16_t>(in.Bits(2));
  e.GENCODE = static_cast<std::uint16_t>(in.Bits(2));
  e.SUBSYSTEM = in.Text();
  e.SUBCODE = static_cast<std::uint16_t>(in.Bits(2));
  e.DESCRIPTION = in.Text();
  e.FILENAME = in.Text();
  e.OPERATION = in.Text();
  e.OSCODE = static_cast<std::uint16_t>(in.Bits(2));
  // Only the low bit of the byte is used, so the flag is false or true in equal measure.
  e.CANSUBSTITUTE = in.Byte() & 1;
  return e;
}

relay::LocalDateTime When(fuzz::Input& in, bool& real) {
  real = (in.Byte() & 1) == 0;
  // An unreal clock gives six unchecked ints, so the report is checked only for its structure, not
  // for its date and time.
  if (!real) return {in.Int(), in.Int(), in.Int(), in.Int(), in.Int(), in.Int()};
  relay::LocalDateTime t;
  // Plausible fields only: years 1980 to 10079, and a day up to 31 whatever the month.
  t.year = 1980 + static_cast<int>(in.Bits(2) % 8100);
  t.month = 1 + static_cast<int>(in.Pick(12));
  t.day = 1 + static_cast<int>(in.Pick(31));
  t.hour = static_cast<int>(in.Pick(24));
  t.minute = static_cast<int>(in.Pick(60));
  t.second = static_cast<int>(in.Pick(60));
  return t;
}

void Report(const kit::Error& fault, const std::vector<relay::CallLevel>& chain, const std::string& build,
            const relay::LocalDateTime& when, bool real) {
  const std::string first = relay::ERRORMESSAGE(fault);
  // Severity above 1 reads "Error", anything else "Warning"; two spaces separate the code from the
  // description.
  const std::string head = (fault.SEVERITY > 1 ? "Error " : "Warning ") + fault.SUBSYSTEM + "/" +
                           std::to_string(fault.SUBCODE) + "  " + fault.DESCRIPTION;
  Require(first.rfind(head, 0) == 0, "the first line does not begin with severity, subsystem, code, description",
          Escaped(first));

  const std::string text = relay::FaultReportText(fault, chain, build, when);
  const std::string shown = Escaped(text);
  // Four breaks follow the first line, the empty line, the build line and the Date line, plus each
  // break inside the first line. One Called-from line per level adds one more, plus the level's
  // own breaks. With no inner breaks and two levels this gives 6.
  std::size_t expected = LineBreaks(first) + 4;
  std::size_t levels = 0;
  for (const relay::CallLevel& level : chain) {
    // The chain ends at the first level with an empty name; named levels after it are not counted.
    if (level.name.empty()) break;
    ++levels;
    expected += 1 + LineBreaks(level.module) + LineBreaks(level.name);
  }
  Require(LineBreaks(text) == expected, "the report holds other line breaks than its lines and its inputs' own", shown);

  std::string start = first;
  if (fault.OSCODE != 0) start += " (DOS Error " + std::to_string(fault.OSCODE) + ")";
  Require(text.rfind(start + "\r\n", 0) == 0, "the report does not begin with the first line and its OS code", shown);
  if (levels > 0) {
    const std::string called =
        "\r\nCalled from " + chain[0].module + "->" + chain[0].name + "(" + std::to_string(chain[0].line) + ")";
    // The Called-from text begins with the CR LF that ends the first line, so it is compared right
    // at the end of start.
    Require(text.compare(start.size(), called.size(), called) == 0, "the innermost level does not follow", shown);
  }

  const std::vector<std::string> lines = Lines(text);
  Require(lines.size() >= 5, "the report has fewer than five lines", shown);
  // The last four lines are counted from the end, so breaks inside the first line or in the levels
  // cannot move them.
  const std::string& id = lines[lines.size() - 3];
  Require(lines[lines.size() - 4].empty() && id.rfind("HwGUI 2.17 ", 0) == 0,
          "no empty line then \"HwGUI 2.17 \" before the date", shown);
  // 11 is the length of the "HwGUI 2.17 " prefix checked above.
  const std::string_view cut = std::string_view(id).substr(11);
  Require(cut.size() <= relay::kBuildIdMax && cut.find_first_of("\r\n") == std::string_view::npos &&
              build.compare(0, cut.size(), cut) == 0,
          "the build text is not the start of the build of at most 79 characters", shown);
  // The build may be cut only at kBuildIdMax characters or at its first CR or LF: a build of
  // "abc\r\ndef" leaves "abc".
  Require(cut.size() == relay::kBuildIdMax || cut.size() == build.size() || build[cut.size()] == '\r' ||
              build[cut.size()] == '\n',
          "the build text was cut short", shown);
  const std::string& date = lines[lines.size() - 2];
  const std::string& time = lines.back();
  Require(date.rfind("Date:", 0) == 0 && time.rfind("Time:", 0) == 0, "no Date: and Time: lines at the end", shown);
  if (real) {
    Require(TwoDigitsJoined(std::string_view(date).substr(5), '/') &&
                TwoDigitsJoined(std::string_view(time).substr(5), ':'),
            "the date or the time is not two digits each", shown);
    // The Date line reads "Date:MM/DD/YY", with the year kept as its last two digits only, so 1980
    // and 2080 read alike.
    Require(TwoDigits(date.substr(5)) == when.month && TwoDigits(date.substr(8)) == when.day &&
                TwoDigits(date.substr(11)) == when.year % 100,
            "the date is not month, day and year", shown);
    Require(TwoDigits(time.substr(5)) == when.hour && TwoDigits(time.substr(8)) == when.minute &&
                TwoDigits(text.substr(text.size() - 2)) == when.second,
            "the report does not end in the time, seconds last", shown);
  }

  const std::string bytes = relay::ReportFileBytes(text);
  Require(bytes.size() == text.size() + 1 && bytes.back() == '\x1A' && bytes.compare(0, text.size(), text) == 0,
          "the file is not the text and one 0x1A", shown);
  // A fault settles quietly exactly when its general code is kGenZeroDivisor.
  Require(relay::IsSettledQuietly(fault) == (fault.GENCODE == kit::kGenZeroDivisor),
          "a fault other than a zero divisor settled quietly, or one not", shown);
}

void Folder(const std::string& dir) {
  const std::string shown = Escaped(dir);
  const std::string curdir = relay::CurrentDirectoryText(dir);
  // What went: a drive letter and its colon, one separator, from the front; one separator from the end.
  bool found = false;
  // k runs to at most 3, enough for a drive letter, its colon and one separator in front of the
  // kept text.
  for (std::size_t k = 0; k <= 3 && k <= dir.size(); ++k) {
    if (dir.compare(k, curdir.size(), curdir) != 0) continue;
    const std::size_t tail = dir.size() - k - curdir.size();
    // At most one character may follow the kept text, and only a separator.
    if (tail > 1 || (tail == 1 && !IsSeparator(dir.back()))) continue;
    const std::string_view front = std::string_view(dir).substr(0, k);
    const bool drive = front.size() >= 2 && front[1] == ':' &&
                       ((front[0] >= 'A' && front[0] <= 'Z') || (front[0] >= 'a' && front[0] <= 'z'));
    const std::string_view sep = front.substr(drive ? 2 : 0);
    // After any drive, at most one separator may stay in front.
    if (sep.size() > 1 || (sep.size() == 1 && !IsSeparator(sep[0]))) continue;
    found = true;
    break;
  }
  Require(found, "the current directory lost more than a drive and a separator at each end",
          shown + " gave " + Escaped(curdir));
  // A size of at least 2 makes dir[1] valid. Such a folder, with no drive and no separator at
  // either end, must come back unchanged.
  if (dir.size() >= 2 && !IsSeparator(dir.front()) && !IsSeparator(dir.back()) && dir[1] != ':') {
    Require(curdir == dir, "a directory without drive or end separators changed", shown);
  }

  const std::string folder = relay::LogFolder(curdir);
  // For example, "logs" gives "\logs\", while an empty text gives a single backslash followed by
  // that text.
  Require(folder == "\\" + curdir + (kit::IsEmptyText(curdir) ? "" : "\\"),
          "the log folder is not the text between two backslashes", Escaped(folder));
  const std::string file = relay::ReportFileName(folder);
  Require(file == folder + "Error.log", "the report file is not Error.log in the folder", Escaped(file));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const kit::Error fault = Record(in);
  // The chain holds 0 to 15 levels, each with a name, a module and a line drawn in turn.
  std::vector<relay::CallLevel> chain(in.Pick(16));
  for (relay::CallLevel& level : chain) {
    level.name = in.Text();
    level.module = in.Text();
    level.line = static_cast<long>(in.Int());
  }
  const std::string build = in.Text();
  bool real = false;
  const relay::LocalDateTime when = When(in, real);
  Report(fault, chain, build, when, real);
  // The current directory is the text left at the end of the input.
  Folder(in.Text());
  return 0;
}
