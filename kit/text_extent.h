#pragma once
#include <string>

#include "kit/win.h"

namespace kit {

// The extent of `text` (code page 1252) in `font`, measured on the screen's device context; a null
// font measures in that context's default, the system font. The context is got, given the font,
// and given back within the call.
SIZE TextExtent(const std::string& text, HFONT font);

}  // namespace kit
