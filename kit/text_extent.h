#pragma once
#include <string>

#include "kit/win.h"

namespace kit {

// The extent of `text` (code page 1252) in `font`, measured on the screen's device context; a null
// font measures in that context's default, the system font. The context is got, given the font,
// and given back within the call, unless a MeasuringScope holds one.
SIZE TextExtent(const std::string& text, HFONT font);

// While one lives, TextExtent measures on the screen context that the outermost one got, instead
// of getting one per call: making a window measures each of its labels and fields. For the
// thread that makes windows; nested scopes share the context.
class MeasuringScope {
 public:
  MeasuringScope();
  ~MeasuringScope();
  MeasuringScope(const MeasuringScope&) = delete;
  MeasuringScope& operator=(const MeasuringScope&) = delete;
};

}  // namespace kit
