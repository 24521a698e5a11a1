/*
 * Builds the fault report text from a kit::Error, its call chain, a build string and a local time.
 * It also derives the report file's path from the current directory text. FaultReportText starts
 * from ERRORMESSAGE and appends the OS code, one line per call level, the version line, and then
 * the date and time. The path comes from CurrentDirectoryText, then LogFolder, then
 * ReportFileName.
 */
#include "app/logic/fault_report.h"

#include <cstdio>

#include "kit/logic/text.h"

namespace relay {

namespace {

std::string TwoDigitsJoined(int a, int b, int c, char separator) {
  char text[40];
  // Pads each value to at least two digits: 9, 5, 30 with ':' gives "09:05:30".
  std::snprintf(text, sizeof text, "%02d%c%02d%c%02d", a, separator, b, separator, c);
  return text;
}

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsSettledQuietly(const kit::Error& fault) { return fault.GENCODE == kit::kGenZeroDivisor; }

std::string ERRORMESSAGE(const kit::Error& fault) {
  // A SEVERITY above 1 is labelled Error; 1 or less is labelled Warning.
  std::string line = fault.SEVERITY > 1 ? "Error" : "Warning";
  line += ' ' + fault.SUBSYSTEM + '/' + std::to_string(fault.SUBCODE) + "  " + fault.DESCRIPTION;
  // The file name takes precedence over the operation; with neither, nothing follows the
  // description.
  if (!kit::IsEmptyText(fault.FILENAME)) {
    line += ": " + fault.FILENAME;
  } else if (!kit::IsEmptyText(fault.OPERATION)) {
    line += ": " + fault.OPERATION;
  }
  return line;
}

std::string FaultReportText(const kit::Error& fault, const std::vector<CallLevel>& chain, std::string_view build,
                            const LocalDateTime& when) {
  std::string text = ERRORMESSAGE(fault);
  if (fault.OSCODE != 0) text += " (DOS Error " + std::to_string(fault.OSCODE) + ")";
  for (const CallLevel& level : chain) {
    // An empty name stops the loop even when more levels follow it.
    if (level.name.empty()) break;
    text += "\r\nCalled from " + level.module + "->" + level.name + "(" + std::to_string(level.line) + ")";
  }
  // Cut at the first CR or LF, then to kBuildIdMax characters; with no line break, find_first_of
  // gives npos and the whole text is kept.
  build = build.substr(0, build.find_first_of("\r\n")).substr(0, kBuildIdMax);
  text += "\r\n\r\nHwGUI 2.17 ";
  text += build;
  text += "\r\nDate:" + TwoDigitsJoined(when.month, when.day, when.year % 100, '/');
  text += "\r\nTime:" + TwoDigitsJoined(when.hour, when.minute, when.second, ':');
  return text;
}

std::string CurrentDirectoryText(std::string_view dir) {
  // The two characters are dropped only when a letter precedes the colon, so a UNC path loses just
  // its first backslash below.
  if (dir.size() >= 2 && IsDriveLetter(dir[0]) && dir[1] == ':') dir.remove_prefix(2);
  if (!dir.empty() && IsSeparator(dir.front())) dir.remove_prefix(1);
  if (!dir.empty() && IsSeparator(dir.back())) dir.remove_suffix(1);
  return std::string(dir);
}

std::string LogFolder(std::string_view curdirText) {
  std::string folder(1, '\\');
  folder += curdirText;
  // At a drive root the text is empty and the folder is a lone "\"; Tools\Relay gives
  // \Tools\Relay\.
  if (!kit::IsEmptyText(curdirText)) folder += '\\';
  return folder;
}

std::string ReportFileName(std::string_view logFolder) { return std::string(logFolder) + "Error.log"; }

std::string ReportFileBytes(std::string_view text) { return std::string(text) + '\x1A'; }

}  // namespace relay
