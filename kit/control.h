#pragma once
#include <functional>
#include <memory>
#include <string>

#include "kit/win.h"

class HDialog;
class HFont;

// A child control of an HDialog.
//
// Life: a derived control's New builds the object and hands it to Attach, after which its dialog
// owns it (aControls, in creation order) until the dialog object goes. Controls are created before
// the dialog's Activate, which makes every control window before binding any. The control borrows
// its HWND.
//
// Geometry: the window stands at its exact pixel position; its size is the one given, through
// whole dialog units (so it may come out smaller), or exactly the one a derived control set with
// SetGeometry. The dialog's template holds no control: the dialog creates each one itself at
// WM_INITDIALOG, in creation order, which is the tab order. A control the platform refuses to
// create ends the dialog's window before it shows, and every control is without one again (null
// handle). Nothing is reported.
//
// At WM_INITDIALOG, once every control window is there, the dialog binds each control in creation
// order: the tooltip hook (kit::SetTooltipHook) when the control has a tooltip text, its font (own,
// else the dialog's), its init action, and last Setup().
//
// Hooks for derived controls:
// - Prepare(): at each Activate, before any window is made; a control that sizes itself to its
//   content sets its geometry here. Called from Activate, which passes on what it throws.
// The others are called on the dialog's thread from its dialog procedure; whatever they throw goes
// to the fault hook (kit/fault.h):
// - Setup(): once, as the last step of binding.
// - OnCommand(code): a WM_COMMAND notification carrying this control's id. True when handled.
// - OnDrawItem(item): WM_DRAWITEM for this control. True when drawn.
// - OnCtlColor(message, dc): WM_CTLCOLOR* for this control. A brush that outlives the call (owned
//   by the control), or null for the platform's default.
// When the dialog's window is gone, handle() is null again; a control then changes nothing on screen.
class HControl {
 public:
  using Action = std::function<bool(HControl&)>;

  virtual ~HControl() = default;
  HControl(const HControl&) = delete;
  HControl& operator=(const HControl&) = delete;

  HDialog& parent() const { return parent_; }
  int id() const { return id_; }
  HWND handle() const { return hwnd_; }
  const char* windowClass() const { return windowClass_; }
  DWORD style() const { return style_; }
  DWORD exStyle() const { return exStyle_; }
  int x() const { return x_; }
  int y() const { return y_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& caption() const { return caption_; }
  const std::string& tooltip() const { return tooltip_; }
  HFont* font() const { return font_; }
  // The font the control draws with: its own, else its dialog's; null means the system font.
  HFONT EffectiveFont() const;

  // Enable keeps the focus where it is, except once the dialog's keyboard navigation has moved
  // it: then a control that was disabled, is a tab stop and comes before the focused control in
  // creation order takes the focus. Disable of the focused control first moves the focus to the
  // next enabled tab stop in creation order, wrapping round.
  void Enable();
  void Disable();

  // A tab stop that is shown and enabled.
  bool TakesFocus() const;

  // Registers the control in its dialog under `name`; a later registration of the name replaces it.
  void Name(const std::string& name);

 protected:
  struct Base {
    HDialog* parent = nullptr;  // null: the default parent, the dialog created last
    int id = 0;                 // 0: 34000 + the number of controls the dialog holds (a taken id: count down)
    const char* windowClass = "";
    DWORD style = 0;  // WS_CHILD | WS_VISIBLE are added
    DWORD exStyle = 0;
    int x = 0, y = 0, width = 0, height = 0;  // pixels in the dialog's client area
    std::string caption;                      // the template text
    HFont* font = nullptr;
    std::string tooltip;
    Action init;
  };
  explicit HControl(Base base);

  template <class Control>
  static Control* Attach(std::unique_ptr<Control> control) {
    Control* c = control.get();
    AttachControl(std::move(control));
    return c;
  }

  // Exact pixels, the size included (not through dialog units) from now on.
  void SetGeometry(int x, int y, int width, int height);

  virtual void Prepare() {}
  virtual void Setup() {}
  virtual bool OnCommand(WORD /*code*/) { return false; }
  virtual bool OnDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }
  virtual HBRUSH OnCtlColor(UINT /*message*/, HDC /*dc*/) { return nullptr; }

 private:
  friend class HDialog;
  static void AttachControl(std::unique_ptr<HControl> control);
  void Bind();

  HDialog& parent_;
  int id_;
  HWND hwnd_ = nullptr;
  const char* windowClass_;
  DWORD style_;
  DWORD exStyle_;
  int x_, y_, width_, height_;
  bool exactSize_ = false;
  std::string caption_;
  HFont* font_;
  std::string tooltip_;
  Action init_;
};

namespace kit {

// Registers a control that has a tooltip text with the process's tooltip window; called while the
// control is bound, before it gets its font. None by default.
using TooltipHook = std::function<void(HControl&)>;
void SetTooltipHook(TooltipHook hook);

}  // namespace kit
