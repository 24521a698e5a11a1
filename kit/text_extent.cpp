#include "kit/text_extent.h"

namespace {

// The screen's device context with a font selected, for as long as the object lives.
class ScreenDc {
 public:
  explicit ScreenDc(HFONT font) : dc_(GetDC(nullptr)), old_(dc_ && font ? SelectObject(dc_, font) : nullptr) {}
  ~ScreenDc() {
    if (old_) SelectObject(dc_, old_);
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;

  HDC get() const { return dc_; }

 private:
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
