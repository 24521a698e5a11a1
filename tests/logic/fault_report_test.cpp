/*
 * Checks the fault-report text built by relay. ERRORMESSAGE forms the first line from a
 * kit::Error, and FaultReportText adds a call chain, a build identification and a local date-time
 * after it. ReportFileBytes adds the file's end byte, and CurrentDirectoryText, LogFolder and
 * ReportFileName turn a current-directory string into the log path. The tests share the Fault
 * helper, a fixed date and a six-level chain, and each test stands alone.
 */
#include "app/logic/fault_report.h"

#include <gtest/gtest.h>

#include <vector>

using relay::CallLevel;

namespace {

// Fixes generic code 1, subsystem BASE and subcode 3012, so only severity, description, file name,
// operation and OS code vary between cases; 3012 appears verbatim in every expected first line.
kit::Error Fault(std::uint16_t severity, std::string description, std::string filename, std::string operation,
                 std::uint16_t oscode) {
  kit::Error e;
  e.SEVERITY = severity;
  e.GENCODE = 1;
  e.SUBSYSTEM = "BASE";
  e.SUBCODE = 3012;
  e.DESCRIPTION = std::move(description);
  e.FILENAME = std::move(filename);
  e.OPERATION = std::move(operation);
  e.OSCODE = oscode;
  e.CANSUBSTITUTE = true;
  return e;
}

// Rendered month first with a two-digit year, as Date:06/03/12 and Time:09:05:00.
const relay::LocalDateTime kJune3 = {2012, 6, 3, 9, 5, 0};

// Each level prints as module->procedure(line), so the first level, with an empty module, becomes
// "->INETSEND(0)".
const std::vector<CallLevel> kTestChain = {
    {"INETSEND", "", 0},
    {"INICIA_TESTE", "Dorvane", 142},
    {"(b)MAIN", "Dorvane", 96},
    {"HBUTTONEX:ONCLICK", "hbuttonex", 88},
    {"HDIALOG:ACTIVATE", "hdialog", 120},
    {"MAIN", "Dorvane", 110},
};

}  // namespace

TEST(FaultReport, FirstLine) {
  struct Case {
    const char* what;
    kit::Error fault;
    std::string line;
  };
  // A non-blank file name replaces the operation after ": ". An operation of only whitespace such
  // as "\r\n" is dropped along with the colon, while "/" stays even with an empty description.
  // Severity 2 and above reads Error and anything below reads Warning, and two spaces follow the
  // subcode.
  const std::vector<Case> cases = {
      {"operation", Fault(2, "Argument error", "", "INETSEND", 0), "Error BASE/3012  Argument error: INETSEND"},
      {"file name wins over operation", Fault(2, "Open error", "Error.log", "FOPEN", 0),
       "Error BASE/3012  Open error: Error.log"},
      {"blank file name counts as empty", Fault(2, "Argument error", " \t", "INETSEND", 0),
       "Error BASE/3012  Argument error: INETSEND"},
      {"empty description keeps both blanks", Fault(2, "", "", "/", 0), "Error BASE/3012  : /"},
      {"neither file nor operation", Fault(2, "Argument error", "", "\r\n", 0), "Error BASE/3012  Argument error"},
      {"severity 1 is a warning", Fault(1, "Argument error", "", "X", 0), "Warning BASE/3012  Argument error: X"},
      {"severity 0 is a warning", Fault(0, "Argument error", "", "X", 0), "Warning BASE/3012  Argument error: X"},
      {"severity above 2 is an error", Fault(3, "Argument error", "", "X", 0), "Error BASE/3012  Argument error: X"},
      {"OS code is not part of it", Fault(2, "Argument error", "", "X", 32), "Error BASE/3012  Argument error: X"},
  };
  // The what text labels whichever case fails.
  for (const Case& c : cases) EXPECT_EQ(relay::ERRORMESSAGE(c.fault), c.line) << c.what;

  kit::Error negative = Fault(2, "d", "", "", 0);
  // The subcode is unsigned, so -2 wraps to 65534 and prints as that number.
  negative.SUBCODE = static_cast<std::uint16_t>(-2);
  EXPECT_EQ(relay::ERRORMESSAGE(negative), "Error BASE/65534  d");
}

TEST(FaultReport, WholeText) {
  const std::string text = relay::FaultReportText(Fault(2, "Argument error", "", "INETSEND", 0), kTestChain,
                                                  "relaytest 1.0 (mingw)", kJune3);
  // Lines are joined by CRLF with no break after the time: the first line, one "Called from" line
  // per level, a blank line, the HwGUI line with the build identification, then date and time.
  EXPECT_EQ(text,
            "Error BASE/3012  Argument error: INETSEND\r\n"
            "Called from ->INETSEND(0)\r\n"
            "Called from Dorvane->INICIA_TESTE(142)\r\n"
            "Called from Dorvane->(b)MAIN(96)\r\n"
            "Called from hbuttonex->HBUTTONEX:ONCLICK(88)\r\n"
            "Called from hdialog->HDIALOG:ACTIVATE(120)\r\n"
            "Called from Dorvane->MAIN(110)\r\n"
            "\r\n"
            "HwGUI 2.17 relaytest 1.0 (mingw)\r\n"
            "Date:06/03/12\r\n"
            "Time:09:05:00");
}

TEST(FaultReport, OsCodeAndChainEnd) {
  // The level with an empty procedure ends the chain, so BEYOND is never printed.
  const std::vector<CallLevel> chain = {{"MAIN", "Dorvane", 7}, {"", "", 0}, {"BEYOND", "x", 1}};
  // A non-zero OS code appends " (DOS Error 32)" after the operation.
  std::string text = relay::FaultReportText(Fault(2, "Write error", "", "MEMOWRIT", 32), chain, "b", kJune3);
  EXPECT_EQ(text,
            "Error BASE/3012  Write error: MEMOWRIT (DOS Error 32)\r\n"
            "Called from Dorvane->MAIN(7)\r\n"
            "\r\n"
            "HwGUI 2.17 b\r\n"
            "Date:06/03/12\r\n"
            "Time:09:05:00");
  // With an empty chain the blank line follows the first line at once, and an empty identification
  // still leaves the space after "HwGUI 2.17".
  text = relay::FaultReportText(Fault(2, "Write error", "", "", 0), {}, "", kJune3);
  EXPECT_EQ(text, "Error BASE/3012  Write error\r\n\r\nHwGUI 2.17 \r\nDate:06/03/12\r\nTime:09:05:00");
}

TEST(FaultReport, DateAndTimeLines) {
  struct Case {
    relay::LocalDateTime when;
    std::string tail;
  };
  const std::vector<Case> cases = {
      {{2012, 6, 3, 9, 5, 0}, "\r\nDate:06/03/12\r\nTime:09:05:00"},
      {{2000, 1, 1, 0, 0, 0}, "\r\nDate:01/01/00\r\nTime:00:00:00"},
      {{2099, 12, 31, 23, 59, 59}, "\r\nDate:12/31/99\r\nTime:23:59:59"},
      {{2007, 10, 9, 14, 7, 3}, "\r\nDate:10/09/07\r\nTime:14:07:03"},
  };
  for (const Case& c : cases) {
    std::string text = relay::FaultReportText(Fault(2, "d", "", "", 0), kTestChain, "b", c.when);
    // Guards the substr below against a text shorter than the tail.
    ASSERT_GE(text.size(), c.tail.size());
    EXPECT_EQ(text.substr(text.size() - c.tail.size()), c.tail);
  }
}

TEST(FaultReport, BuildIdentificationStaysOneLineOf79) {
  const std::string longId(100, 'v');
  // The 100 characters are cut to 79; the second call shows that everything from the first line
  // break on is dropped.
  std::string text = relay::FaultReportText(Fault(2, "d", "", "", 0), {}, longId, kJune3);
  EXPECT_NE(text.find("\r\nHwGUI 2.17 " + std::string(79, 'v') + "\r\nDate:"), std::string::npos);
  text = relay::FaultReportText(Fault(2, "d", "", "", 0), {}, "first\r\nsecond", kJune3);
  EXPECT_NE(text.find("\r\nHwGUI 2.17 first\r\nDate:"), std::string::npos);
}

TEST(FaultReport, FileBytesEndInTheSecondsThenOneEof) {
  // Seconds of 47 make the last digits distinctive, proving the text ends in the seconds followed
  // by exactly one 0x1A byte.
  std::string text = relay::FaultReportText(Fault(2, "d", "", "", 0), kTestChain, "b", {2012, 6, 3, 9, 5, 47});
  std::string bytes = relay::ReportFileBytes(text);
  ASSERT_EQ(bytes.size(), text.size() + 1);
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "47\x1A");
  EXPECT_EQ(bytes.substr(0, text.size()), text);
}

TEST(FaultReport, LogFolderFromTheCurrentDirectory) {
  struct Case {
    std::string currentDirectory, curdir, folder, file;
  };
  // The drive letter, colon, one leading separator and a trailing backslash are stripped, so a UNC
  // path keeps one of its two leading backslashes. LogFolder wraps the rest in backslashes and
  // leaves forward slashes as they are, while an empty text gives a single backslash.
  const std::vector<Case> cases = {
      {"C:\\Tools\\Relay", "Tools\\Relay", "\\Tools\\Relay\\", "\\Tools\\Relay\\Error.log"},
      {"C:\\", "", "\\", "\\Error.log"},
      {"\\\\server\\share\\dir", "\\server\\share\\dir", "\\\\server\\share\\dir\\",
       "\\\\server\\share\\dir\\Error.log"},
      {"d:\\a\\", "a", "\\a\\", "\\a\\Error.log"},
      {"Z:/home/op", "home/op", "\\home/op\\", "\\home/op\\Error.log"},
      {"C:", "", "\\", "\\Error.log"},
      {"", "", "\\", "\\Error.log"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(relay::CurrentDirectoryText(c.currentDirectory), c.curdir) << c.currentDirectory;
    std::string folder = relay::LogFolder(relay::CurrentDirectoryText(c.currentDirectory));
    EXPECT_EQ(folder, c.folder) << c.currentDirectory;
    EXPECT_EQ(relay::ReportFileName(folder), c.file) << c.currentDirectory;
  }
  // The blank text follows one leading backslash and gets no trailing one.
  EXPECT_EQ(relay::LogFolder(" \t"), "\\ \t");  // a blank text counts as empty
}

TEST(FaultReport, OnlyAZeroDivisorIsSettledQuietly) {
  // Divide and remainder zero-divisor faults both qualify, while an argument fault with subcode
  // 3012 does not.
  EXPECT_TRUE(relay::IsSettledQuietly(kit::BaseFault(kit::kGenZeroDivisor, kit::kSubDivide, "/")));
  EXPECT_TRUE(relay::IsSettledQuietly(kit::BaseFault(kit::kGenZeroDivisor, kit::kSubRemainder, "%")));
  EXPECT_FALSE(relay::IsSettledQuietly(kit::BaseFault(kit::kGenArgument, 3012, "INETSEND")));
}
