/*
 * Tests the relay console's text rules: which letter ends a command, how a relay number becomes
 * the "@1r…" command, how the two-byte answer buffer is trimmed, what the results box shows, and
 * the time texts. The timing tests pass a relay::Clock built by At, so their results do not depend
 * on the real clock. Only TIME() with no argument and the last test read the local clock.
 */
#include "app/logic/relay_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "kit/logic/edit_model.h"

using namespace std::string_literals;

// The cases show the rules. Only trailing blanks are skipped. The last remaining character must be
// an uppercase S, D or L. Lowercase letters, a tab, a zero byte, any other character, or a text
// that is empty or all blanks give no letter.
TEST(CommandLetter, LastNonBlankCharacter) {
  struct Case {
    std::string command;
    std::optional<char> letter;
  };
  const std::vector<Case> cases = {
      {"@S", 'S'},
      {"@S" + std::string(21, ' '), 'S'},
      {"@D", 'D'},
      {"L", 'L'},
      {"@1r9D", 'D'},
      {"@s", std::nullopt},
      {"@d   ", std::nullopt},
      {"@l", std::nullopt},
      {"@SX", std::nullopt},
      {"@S\t", std::nullopt},  // a TAB is not a blank
      {"@S\0"s, std::nullopt},
      {"@S\xD3", std::nullopt},
      {"", std::nullopt},
      {"     ", std::nullopt},
      {"S ", 'S'},
  };
  // The command is printed in quotes so that trailing blanks show in a failure.
  for (const Case& c : cases) EXPECT_EQ(relay::CommandLetter(c.command), c.letter) << '"' << c.command << '"';
}

TEST(RelayCommand, RelayTextAndLetter) {
  struct Case {
    long long relay;
    char letter;
    std::string text, command;
  };
  // The relay number is written in decimal, with its minus sign and no padding, between "@1r" and
  // the letter. LLONG_MIN checks that the most negative value converts without overflow.
  const std::vector<Case> cases = {
      {1, 'S', "1", "@1r1S"},
      {12, 'L', "12", "@1r12L"},
      {2, 'D', "2", "@1r2D"},
      {-5, 'L', "-5", "@1r-5L"},
      {0, 'D', "0", "@1r0D"},
      {9999999999LL, 'S', "9999999999", "@1r9999999999S"},
      {-999999999LL, 'S', "-999999999", "@1r-999999999S"},
      {LLONG_MIN, 'S', "-9223372036854775808", "@1r-9223372036854775808S"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(relay::RelayText(c.relay), c.text);
    EXPECT_EQ(relay::RelayCommand(c.relay, c.letter), c.command);
  }
  // STR right-aligns to ten characters, unlike RelayText: 1 becomes nine blanks and "1".
  EXPECT_EQ(relay::STR(1), "         1");
  EXPECT_EQ(relay::STR(-5), "        -5");
}

TEST(AnswerText, AllTrimOfTheTwoByteBuffer) {
  struct Case {
    std::string buffer, answer;
  };
  // At the start, blanks, tabs, CR and LF are dropped. At the end, only blanks are dropped. Zero
  // bytes and high bytes stay wherever they are.
  const std::vector<Case> cases = {
      {"OK", "OK"},     {"x ", "x"},                      // one byte received, the second stays a blank
      {"  ", ""},                                         // nothing, or blanks, received
      {" x", "x"},      {"\tx", "x"},    {"x\t", "x\t"},  // at the end only blanks go
      {"\r\n", ""},     {"\n\r", ""},    {"\rx", "x"},    {"x\0"s, "x\0"s},  // zero bytes are kept
      {"\0x"s, "\0x"s}, {"\0 "s, "\0"s}, {" \0"s, "\0"s}, {"\xFF\xE9", "\xFF\xE9"},
  };
  for (const Case& c : cases) EXPECT_EQ(relay::AnswerText(c.buffer), c.answer);
  EXPECT_EQ(relay::SPACE(2), "  ");
  // ALLTRIM undoes the ten-wide padding of STR: "        12" becomes "12".
  EXPECT_EQ(relay::ALLTRIM(relay::STR(12)), "12");
}

// What the results box shows after an "S" test, through the box's own SetText, GetText and
// Refresh rules: each line is appended to the text shown, not to the value set.
TEST(AnswerText, ResultsBoxLinesForEachAnswer) {
  struct Case {
    std::string buffer, lines;
  };
  const std::string first = "Enviou comando: @1r1S\r\n";
  const std::string last = "\r\nTempo Total: 00:00:01";
  const std::vector<Case> cases = {
      {"OK", "Retorno: OK"},   {"x ", "Retorno: x"},  {" x", "Retorno: x"}, {"\tx", "Retorno: x"},
      {"x\t", "Retorno: x\t"}, {"  ", "Retorno:"},    {"\r\n", "Retorno:"}, {"x\0"s, "Retorno: x"},
      {"\0x"s, "Retorno: "},   {"\0 "s, "Retorno: "},
  };
  for (const Case& c : cases) {
    kit::ResultsBoxModel box;
    std::string text = "Enviou comando: " + relay::RelayCommand(1, 'S');
    box.SetText(text);
    box.Refresh(text);
    // Each line is appended to what GetText returns and not to the previous `text`, so whatever
    // the box dropped on SetText stays lost. The cases show the effect. "x\0" ends at "Retorno:
    // x". A line ending in a blank loses it ("Retorno:"), but one cut at a zero byte keeps the
    // blank before it ("Retorno: ").
    text = box.GetText() + "\r\nRetorno: " + relay::AnswerText(c.buffer);
    box.SetText(text);
    box.Refresh(text);
    text = box.GetText() + "\r\nTempo Total: " + relay::SECTOTIME(1);
    box.SetText(text);
    box.Refresh(text);
    // The failure names the case by its index in `cases`.
    EXPECT_EQ(box.GetText(), first + c.lines + last) << "case " << (&c - cases.data());
  }
}

namespace {

// A fixed date in June 2012 whose day can be changed, so that a start and an end can lie on either
// side of midnight.
relay::Clock At(int day, int hour, int minute, int second) {
  return [=] { return relay::LocalDateTime{2012, 6, day, hour, minute, second}; };
}

// The reading goes through the TIME text, so only the seconds of the day remain and the date is
// lost.
long long Seconds(const relay::Clock& clock) { return relay::TIMETOSEC(relay::TIME(clock)); }

}  // namespace

TEST(Timing, TimeOfDayText) {
  EXPECT_EQ(relay::TIME(At(3, 9, 5, 0)), "09:05:00");
  EXPECT_EQ(relay::TIME(At(3, 23, 59, 58)), "23:59:58");
  EXPECT_EQ(relay::TIME(At(3, 0, 0, 0)), "00:00:00");
  // With no clock, TIME reads the real one, so only the eight-character length can be checked.
  EXPECT_EQ(relay::TIME().size(), 8u);

  struct Case {
    std::string time;
    long long seconds;
  };
  const std::vector<Case> cases = {
      {"23:59:58", 86398}, {"00:00:03", 3}, {"01:02:05", 3725}, {"00:00:00", 0}, {"12:00", 43200}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(relay::TIMETOSEC(c.time), c.seconds) << c.time;
}

TEST(Timing, ElapsedTextBetweenTwoReadings) {
  struct Case {
    const char* what;
    relay::Clock start, end;
    std::string elapsed;
  };
  // A negative difference gains one day. 23:59:58 (86398) to 00:00:03 (3) gives −86395 + 86400 =
  // 5. 14:00:00 (50400) to 13:00:10 (46810) gives −3590 + 86400 = 82810, which is 23:00:10.
  const std::vector<Case> cases = {
      {"across midnight", At(3, 23, 59, 58), At(4, 0, 0, 3), "00:00:05"},
      {"same second", At(3, 10, 0, 0), At(3, 10, 0, 0), "00:00:00"},
      {"one hour, two minutes, five seconds", At(3, 10, 0, 0), At(3, 11, 2, 5), "01:02:05"},
      {"25 hours: whole days are lost", At(3, 10, 0, 0), At(4, 11, 0, 0), "01:00:00"},
      {"a whole day shows nothing", At(3, 10, 0, 0), At(4, 10, 0, 0), "00:00:00"},
      {"clock set back by more than the test", At(3, 14, 0, 0), At(3, 13, 0, 10), "23:00:10"},
      {"longest", At(3, 0, 0, 0), At(3, 23, 59, 59), "23:59:59"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(relay::SECTOTIME(relay::ElapsedSeconds(Seconds(c.start), Seconds(c.end))), c.elapsed) << c.what;
  }
}

TEST(Timing, SecToTime) {
  struct Case {
    long long seconds;
    std::string text;
  };
  const std::vector<Case> cases = {
      {3725, "01:02:05"}, {59, "00:00:59"}, {0, "00:00:00"},     {86399, "23:59:59"},
      {5, "00:00:05"},    {60, "00:01:00"}, {90000, "25:00:00"}, {-1, "00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(relay::SECTOTIME(c.seconds), c.text) << c.seconds;
}

TEST(Timing, MillisecondsAreDropped) {
  using namespace std::chrono;
  // A fixed instant. Each reading goes through ToLocal and TIME, so milliseconds are cut off
  // before the subtraction.
  const system_clock::time_point base = sys_days{year{2024} / January / 15} + hours{12} + seconds{30};
  auto reading = [](system_clock::time_point t) { return Seconds([t] { return relay::ToLocal(t); }); };
  EXPECT_EQ(relay::ElapsedSeconds(reading(base + milliseconds{100}), reading(base + milliseconds{900})), 0);
  // 999 ms and 1001 ms lie only 2 ms apart, but they fall in different seconds, so the elapsed
  // time is 1.
  EXPECT_EQ(relay::ElapsedSeconds(reading(base + milliseconds{999}), reading(base + milliseconds{1001})), 1);
  // A plausibility check of the real local clock: a year from 2024 on and a month between 1 and
  // 12.
  relay::LocalDateTime now = relay::LocalNow();
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
}
