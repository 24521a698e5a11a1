#include "kit/static.h"

#include "kit/dialog.h"
#include "kit/text_extent.h"

HStatic* HStatic::New(Settings settings) { return Attach(std::unique_ptr<HStatic>(new HStatic(std::move(settings)))); }

HStatic::HStatic(Settings s)
    : HControl({s.parent,
                s.id,
                "STATIC",
                s.style | SS_LEFT | SS_NOTIFY,
                0,
                s.x,
                s.y,
                s.width,
                s.height,
                s.text,
                s.font,
                {},
                {}}),
      text_(std::move(s.text)),
      background_(s.background) {
  if (background_) brush_.reset(CreateSolidBrush(*background_));
}

void HStatic::Prepare() { AutoSize(); }

// Sized already, and not on screen yet, so nothing to paint; the text is set only where the window
// made with the caption shows another.
void HStatic::Setup() {
  if (caption() != text_) SetDlgItemTextA(parent().handle(), id(), text_.c_str());
}

void HStatic::SetText(const std::string& text) {
  text_ = text;
  if (!handle()) return;
  AutoSize();
  MoveWindow(handle(), x(), y(), width(), height(), TRUE);
  // Set even when equal: the label is repainted with it.
  SetDlgItemTextA(parent().handle(), id(), text_.c_str());
  // On screen now: the caller may block without handling messages (the busy notice does).
  UpdateWindow(handle());
  kit::FlushPainting();
}

void HStatic::AutoSize() {
  SIZE size = kit::TextExtent(text_, EffectiveFont());
  SetGeometry(x(), y(), size.cx + 2, size.cy);
}

HBRUSH HStatic::OnCtlColor(UINT message, HDC dc) {
  if (message != WM_CTLCOLORSTATIC || !brush_) return nullptr;
  SetBkColor(dc, *background_);
  return brush_.get();
}
