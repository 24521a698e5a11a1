#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/logic/clock.h"

// The rules of one relay test that need no window and no socket.
namespace relay {

// The last character of the command text that is not a blank, when it is "S", "D" or "L";
// none for any other byte, for an empty text and for one of blanks only.
std::optional<char> CommandLetter(std::string_view command);

std::string SPACE(std::size_t n);

// The number in decimal, right-aligned in ten characters; wider numbers without blanks.
std::string STR(long long n);

// Leading blanks, TABs, LFs and CRs removed; trailing blanks only.
std::string ALLTRIM(std::string_view text);

// ALLTRIM(STR(n)): 1, 12, -5, 0.
std::string RelayText(long long relay);

// "@1r" + relay text + letter, no terminator.
std::string RelayCommand(long long relay, char letter);

// The answer as shown after "Retorno: ": the receive buffer (two blanks, overwritten in place
// by what arrived) through ALLTRIM; zero bytes are kept.
std::string AnswerText(std::string_view buffer);

// The local time of day as "hh:mm:ss".
std::string TIME(const Clock& clock = LocalNow);

// hours * 3600 + minutes * 60 + seconds of an "hh:mm:ss" text; a missing part counts 0.
long long TIMETOSEC(std::string_view time);

// end - start, plus 86400 when negative (midnight passed, or the clock was set back).
long long ElapsedSeconds(long long start, long long end);

// "hh:mm:ss", two digits each; hours are not wrapped (90000 gives 25:00:00), and a negative
// count, which ElapsedSeconds never gives, shows as 00:00:00.
std::string SECTOTIME(long long seconds);

}  // namespace relay
