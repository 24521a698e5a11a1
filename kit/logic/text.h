#pragma once
#include <string_view>

// What counts as blank in a text, and trimming, for the kit and the console alike.
namespace kit {

// No characters, or blanks, tabs, carriage returns and line feeds only.
bool IsEmptyText(std::string_view text);

// The text from its first character that is none of blank, tab, carriage return and line feed;
// empty when there is none.
std::string_view TrimLeadingWhiteSpace(std::string_view text);

// The text without its trailing blanks; tabs and line breaks stay.
std::string_view TrimTrailingBlanks(std::string_view text);

}  // namespace kit
