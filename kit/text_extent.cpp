#include "kit/text_extent.h"

namespace {

// The context of the outermost MeasuringScope, and how many scopes hold it.
HDC held = nullptr;
int holders = 0;

// The screen's device context with a font selected, for as long as the object lives: the held one,
// else its own.
class ScreenDc {
 public:
  explicit ScreenDc(HFONT font)
      : own_(!held), dc_(held ? held : GetDC(nullptr)), old_(dc_ && font ? SelectObject(dc_, font) : nullptr) {}
  ~ScreenDc() {
    if (old_) SelectObject(dc_, old_);
    if (own_ && dc_) ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;

  HDC get() const { return dc_; }

 private:
  bool own_;
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace

SIZE kit::TextExtent(const std::string& text, HFONT font) {
  ScreenDc dc(font);
  SIZE size{};
  if (dc.get()) GetTextExtentPoint32A(dc.get(), text.data(), static_cast<int>(text.size()), &size);
  return size;
}

kit::MeasuringScope::MeasuringScope() {
  if (holders++ == 0) held = GetDC(nullptr);
}

kit::MeasuringScope::~MeasuringScope() {
  if (--holders == 0 && held) {
    ReleaseDC(nullptr, held);
    held = nullptr;
  }
}
