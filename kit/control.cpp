/*
 * Gives dialog child controls their shared behaviour. The constructor fills in a missing parent
 * and id, and AttachControl moves ownership into the parent dialog's control list. At
 * initialisation, Bind applies the tooltip hook, then the font, then the init action, then Setup.
 * Enable and Disable move the focus along the dialog's creation order. The tooltip hook is one
 * process-wide function that every control shares.
 */
#include "kit/control.h"

#include <algorithm>

#include "kit/dialog.h"
#include "kit/font.h"

namespace {

// A function-local static, so the hook exists at first use; it stays empty until SetTooltipHook is
// called.
kit::TooltipHook& Tooltips() {
  static kit::TooltipHook hook;
  return hook;
}

}  // namespace

void kit::SetTooltipHook(TooltipHook hook) { Tooltips() = std::move(hook); }

// parent_ is declared before id_, so it is already set when FreeId is called on it.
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
  // The dialog reference is taken before the move, because afterwards `control` is null.
  HDialog& dialog = control->parent_;
  dialog.controls_.push_back(std::move(control));
}

HFONT HControl::EffectiveFont() const {
  // A font whose handle is null falls back to the dialog's font.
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
  exactSize_ = true;
}

void HControl::Bind() {
  if (!tooltip_.empty() && Tooltips()) Tooltips()(*this);
  // FALSE asks for no redraw, since the window is not shown yet.
  if (HFONT f = EffectiveFont()) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
  if (init_) init_(*this);
  Setup();
}

// Its own visible bit: the dialog asks while its window is still hidden, before the first focus.
bool HControl::TakesFocus() const {
  if (!hwnd_) return false;
  const LONG_PTR style = GetWindowLongPtrA(hwnd_, GWL_STYLE);
  return (style & WS_TABSTOP) && (style & WS_VISIBLE) && IsWindowEnabled(hwnd_);
}

void HControl::Enable() {
  if (!hwnd_) return;
  bool wasDisabled = !IsWindowEnabled(hwnd_);
  EnableWindow(hwnd_, TRUE);
  if (!wasDisabled || !parent_.KeyboardNavigated() || !TakesFocus()) return;
  const auto& all = parent_.aControls();
  HWND focus = GetFocus();
  auto mine = std::find_if(all.begin(), all.end(), [this](const auto& c) { return c.get() == this; });
  auto focused = std::find_if(all.begin(), all.end(), [focus](const auto& c) { return focus && c->handle() == focus; });
  // With controls A, B, C and the focus on C, enabling a disabled A moves the focus to A; enabling
  // C while A holds it leaves the focus where it is.
  if (focused != all.end() && mine < focused)
    SendMessageA(parent_.handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hwnd_), TRUE);
}

void HControl::Disable() {
  if (!hwnd_) return;
  if (GetFocus() == hwnd_) {
    const auto& all = parent_.aControls();
    auto mine = std::find_if(all.begin(), all.end(), [this](const auto& c) { return c.get() == this; });
    std::size_t start = static_cast<std::size_t>(mine - all.begin());
    // Starting from 1 skips this control itself; with 3 controls and start 2, the loop tries index
    // 0, then index 1.
    for (std::size_t step = 1; step < all.size(); ++step) {
      const HControl& next = *all[(start + step) % all.size()];
      if (!next.TakesFocus()) continue;
      SendMessageA(parent_.handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next.handle()), TRUE);
      break;
    }
  }
  EnableWindow(hwnd_, FALSE);
}
