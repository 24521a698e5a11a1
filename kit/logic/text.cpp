/*
 * Trimming helpers that return views into the caller's text, so each result lives only as long as
 * that text.
 */
#include "kit/logic/text.h"

namespace kit {

bool IsEmptyText(std::string_view text) { return TrimLeadingWhiteSpace(text).empty(); }

std::string_view TrimLeadingWhiteSpace(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t\r\n");
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  std::size_t last = text.find_last_not_of(' ');
  // All blanks, or empty, gives an empty view.
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace kit
