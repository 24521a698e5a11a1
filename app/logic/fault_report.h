#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/logic/clock.h"
#include "kit/logic/call_chain.h"
#include "kit/logic/fault.h"

// The text rules of the fault report; writing the file and the report window are Windows-side.
namespace relay {

// One level of the call chain, innermost first. A platform operation has an empty module and
// line 0; an empty name ends the chain.
using CallLevel = kit::CallLevel;

inline constexpr std::size_t kBuildIdMax = 79;

// A zero divisor is answered with 0 and nothing is written or shown; every other fault is reported.
bool IsSettledQuietly(const kit::Error& fault);

// The report's first line without its OS-code part.
std::string ERRORMESSAGE(const kit::Error& fault);

// Lines joined by CR LF, none after the last. `build` is the identification after "HwGUI 2.17 ";
// it is cut before any line break and to 79 characters so that it stays one line.
std::string FaultReportText(const kit::Error& fault, const std::vector<CallLevel>& chain, std::string_view build,
                            const LocalDateTime& when);

// What the current directory query gives for the platform's current directory: no drive
// letter, and one leading and one trailing separator ("\", "/" or ":") removed.
// C:\Tools\Relay gives Tools\Relay, C:\ gives nothing, \\server\share\dir gives \server\share\dir.
std::string CurrentDirectoryText(std::string_view currentDirectory);

// "\" + the query's text, + "\" unless that text is empty.
std::string LogFolder(std::string_view curdirText);

std::string ReportFileName(std::string_view logFolder);

// The file's bytes: the text unchanged, then one 0x1A.
std::string ReportFileBytes(std::string_view text);

}  // namespace relay
