#include "kit/control.h"

#include "kit/dialog.h"
#include "kit/font.h"

namespace {

kit::TooltipHook& Tooltips() {
  static kit::TooltipHook hook;
  return hook;
}

}  // namespace

void kit::SetTooltipHook(TooltipHook hook) { Tooltips() = std::move(hook); }

HControl::HControl(Base base)
    : parent_(base.parent ? *base.parent : HDialog::DefaultParentOrThrow()),
      id_(base.id ? base.id : parent_.FreeId()),
      windowClass_(base.windowClass),
      style_(base.style | WS_CHILD | WS_VISIBLE),
      exStyle_(base.exStyle),
      x_(base.x),
      y_(base.y),
      width_(base.width),
      height_(base.height),
      caption_(std::move(base.caption)),
      font_(base.font),
      tooltip_(std::move(base.tooltip)),
      init_(std::move(base.init)) {}

void HControl::AttachControl(std::unique_ptr<HControl> control) {
  HDialog& dialog = control->parent_;
  dialog.controls_.push_back(std::move(control));
}

HFONT HControl::EffectiveFont() const {
  if (font_ && font_->handle()) return font_->handle();
  HFont* f = parent_.settings().font;
  return f ? f->handle() : nullptr;
}

void HControl::Name(const std::string& name) { parent_.names_[name] = this; }

void HControl::SetGeometry(int x, int y, int width, int height) {
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
}

void HControl::Bind(HWND dialog) {
  hwnd_ = GetDlgItem(dialog, id_);
  if (!tooltip_.empty() && Tooltips()) Tooltips()(*this);
  if (HFONT f = EffectiveFont()) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
  SetWindowPos(hwnd_, nullptr, x_, y_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (init_) init_(*this);
  Setup();
}
