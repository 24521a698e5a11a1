#pragma once
// The main window's five edit fields as the console makes them, and the values they start from:
// one table for the console and for the kit's tests and test programs that stand in for its
// window, so that a field that moves here moves in all of them. A header, so that those link no
// console code.
#include <string>

#include "app/window_styles.h"
#include "kit/edit.h"
#include "kit/font.h"

namespace fields {

struct Place {
  int x, y, width, height;  // pixels in the client area
  const char* tooltip;      // "" for none
};

inline constexpr Place kAddress{90, 30, 100, 24, "Informe o IP"};
inline constexpr Place kPort{90, 60, 100, 24, "Informe a porta"};
inline constexpr Place kRelay{90, 90, 100, 24, "Informe o rel\xE9 que deseja testar"};
inline constexpr Place kCommand{90, 120, 100, 24, "Informe o comando"};
inline constexpr Place kResults{15, 230, 230, 124, ""};

// A loopback default address: a wrong guess can never send traffic into somebody else's network.
inline constexpr const char* kStartAddress = "127.0.0.1";
inline constexpr long long kStartPort = 1001;
inline constexpr long long kStartRelay = 1;
inline constexpr const char* kStartCommand = "@S";

// A single-line field at `place`, bound to `value` and starting from what it holds: a character
// field for a text, a numeric one for a number.
template <class Value>
HEdit::Settings Field(const Place& place, Value& value) {
  return {.value = value,
          .bound = &value,
          .x = place.x,
          .y = place.y,
          .width = place.width,
          .height = place.height,
          .tooltip = place.tooltip};
}

// The read-only results box, bound to `text`, in its own smaller font.
inline HEdit::Settings ResultsBox(std::string& text) {
  return {.value = text,
          .bound = &text,
          .style = kResultsBoxStyle,
          .x = kResults.x,
          .y = kResults.y,
          .width = kResults.width,
          .height = kResults.height,
          .font = HFont::Add("", 0, -11, 400)};
}

}  // namespace fields
