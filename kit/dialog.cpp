#include "kit/dialog.h"

#include <algorithm>
#include <stdexcept>

#include "kit/fault.h"
#include "kit/font.h"
#include "kit/icon.h"
#include "kit/keyboard.h"
#include "kit/logic/call_chain.h"
#include "kit/logic/dialog_template.h"
#include "kit/text_extent.h"

namespace {

std::vector<std::shared_ptr<HDialog>>& OpenModeless() {
  static std::vector<std::shared_ptr<HDialog>> dialogs;
  return dialogs;
}

std::vector<HDialog*>& RunningModal() {
  static std::vector<HDialog*> dialogs;
  return dialogs;
}

std::weak_ptr<HDialog>& DefaultParent() {
  static std::weak_ptr<HDialog> parent;
  return parent;
}

// The title as the ANSI calls read it, so the window made from the template shows what setting its
// text would, in whatever code page the system has, and every control is made through those calls.
std::u16string AnsiText(const std::string& text) {
  std::u16string out(text.size(), u'\0');
  int n = text.empty() ? 0
                       : MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                             reinterpret_cast<wchar_t*>(out.data()), static_cast<int>(out.size()));
  out.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return out;
}

kit::BaseUnits DialogBaseUnits() {
  LONG units = GetDialogBaseUnits();
  return {LOWORD(units), HIWORD(units)};
}

}  // namespace

std::shared_ptr<HDialog> HDialog::New(Settings settings) {
  std::shared_ptr<HDialog> dialog(new HDialog(std::move(settings)));
  DefaultParent() = dialog;
  return dialog;
}

HDialog::HDialog(Settings settings) : settings_(std::move(settings)) {
  if (settings_.background) background_.reset(CreateSolidBrush(*settings_.background));
}

HDialog::~HDialog() = default;

const std::vector<std::shared_ptr<HDialog>>& HDialog::aDialogs() { return OpenModeless(); }

const std::vector<HDialog*>& HDialog::aModalDialogs() { return RunningModal(); }

std::shared_ptr<HDialog> HDialog::oDefaultParent() { return DefaultParent().lock(); }

HWND HDialog::OwnerNow() {
  if (HWND active = GetActiveWindow()) return active;
  const std::vector<HDialog*>& modal = RunningModal();
  for (auto it = modal.rbegin(); it != modal.rend(); ++it)
    if ((*it)->hwnd_ && !(*it)->ended_) return (*it)->hwnd_;
  return nullptr;
}

HDialog& HDialog::DefaultParentOrThrow() {
  std::shared_ptr<HDialog> parent = DefaultParent().lock();
  if (!parent) throw std::logic_error("a control without a parent needs a dialog to go into");
  return *parent;
}

HControl* HDialog::Member(const std::string& name) const {
  auto it = names_.find(name);
  return it == names_.end() ? nullptr : it->second;
}

HControl* HDialog::ControlById(int id) const {
  for (const auto& c : controls_)
    if (c->id() == id) return c.get();
  return nullptr;
}

HControl* HDialog::ControlByHandle(HWND hwnd) const {
  for (const auto& c : controls_)
    if (hwnd && c->handle() == hwnd) return c.get();
  return nullptr;
}

int HDialog::FreeId() const {
  int id = 34000 + static_cast<int>(controls_.size());
  while (ControlById(id)) --id;
  return id;
}

void HDialog::Activate(bool modeless) {
  kit::ProcLevel level("HDialog::Activate", "kit", __LINE__);
  modeless_ = modeless;
  ended_ = false;
  unmade_ = false;
  if (modeless) OpenModeless().push_back(shared_from_this());
  // A modeless window takes the active window as it is, none included; a modal one falls back on
  // the innermost modal run, which it must disable so that no second action starts inside the first.
  HWND owner = modeless ? GetActiveWindow() : OwnerNow();

  DWORD style = settings_.style;
  // The platform gives an overlapped window a caption whatever its style says, but Wine sizes the
  // window from the template's style: without the caption bit the frame and title bar would eat
  // into the client area.
  if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION;
  // Made hidden and shown by Init once every control is there: a window that cannot have all its
  // controls is never seen (the platform would show a visible template's window after its
  // initialisation, even one ended in it).
  style &= ~WS_VISIBLE;
  // The template holds the window alone; Init makes every control at its pixels, whatever the
  // base units, so the same code runs on every machine.
  kit::DialogLayout layout{
      style, 0, settings_.x, settings_.y, settings_.width, settings_.height, AnsiText(settings_.title)};
  units_ = DialogBaseUnits();
  {
    kit::MeasuringScope measuring;  // one screen context for every label that sizes itself
    for (const auto& c : controls_) c->Prepare();
  }
  std::vector<std::uint8_t> bytes = kit::BuildDialogTemplate(layout, units_);
  auto* tmpl = reinterpret_cast<LPCDLGTEMPLATEA>(bytes.data());
  auto param = reinterpret_cast<LPARAM>(this);

  if (!modeless) {
    std::shared_ptr<HDialog> keep = shared_from_this();
    RunningModal().push_back(this);
    struct Pop {
      ~Pop() { RunningModal().pop_back(); }
    } pop;
    DialogBoxIndirectParamA(GetModuleHandleA(nullptr), tmpl, owner, &HDialog::Proc, param);
    return;
  }
  HWND hwnd = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), tmpl, owner, &HDialog::Proc, param);
  if (!hwnd || !hwnd_) return;  // refused, or a control could not be made
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN);
  kit::FlushPainting();
}

void HDialog::Close() {
  if (!hwnd_ || ended_) return;
  std::shared_ptr<HDialog> keep = weak_from_this().lock();  // DestroyWindow may drop the last owner
  if (settings_.bDestroy && !settings_.bDestroy(*this)) return;
  if (modeless_) {
    DestroyWindow(hwnd_);
  } else {
    ended_ = true;
    EndDialog(hwnd_, 1);
  }
}

// One trampoline for every dialog: `this` comes in WM_INITDIALOG's parameter and stays in DWLP_USER.
INT_PTR CALLBACK HDialog::Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    auto* self = message == WM_INITDIALOG ? reinterpret_cast<HDialog*>(lparam)
                                          : reinterpret_cast<HDialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    if (!self) return FALSE;
    std::shared_ptr<HDialog> keep = self->weak_from_this().lock();  // WM_NCDESTROY may drop the last owner
    return self->Handle(hwnd, message, wparam, lparam);
  } catch (...) {
    kit::ReportFault(std::current_exception());
    return FALSE;
  }
}

INT_PTR HDialog::Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: return Init(hwnd);
    case WM_CLOSE: Close(); return TRUE;
    case WM_NEXTDLGCTL:
      // Every relative move is keyboard navigation: the dialog manager's Tab and the kit's own moves.
      if (!LOWORD(lparam)) keyboardNavigated_ = true;
      return FALSE;
    case WM_SYSCOMMAND:
      // Honoured: left to the platform, which turns it into WM_CLOSE.
      return (wparam & 0xFFF0) == SC_CLOSE && !settings_.lClosable;
    case WM_COMMAND: return Command(LOWORD(wparam), HIWORD(wparam));
    case WM_DRAWITEM: {
      HControl* c = ControlById(static_cast<int>(wparam));
      return c && c->OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
    }
    case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(background_.get());
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORMSGBOX: {
      HControl* c = ControlByHandle(reinterpret_cast<HWND>(lparam));
      return c ? reinterpret_cast<INT_PTR>(c->OnCtlColor(message, reinterpret_cast<HDC>(wparam))) : FALSE;
    }
    case WM_NCDESTROY: Unbind(); return FALSE;
  }
  return FALSE;
}

void HDialog::NavigateFocus(HWND from, bool forward) {
  if (!hwnd_) return;
  HWND next = GetNextDlgTabItem(hwnd_, from, !forward);
  if (!next) return;
  keyboardNavigated_ = true;
  SendMessageA(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
}

bool HDialog::Init(HWND hwnd) {
  hwnd_ = hwnd;
  keyboardNavigated_ = false;
  SetWindowLongPtrA(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
  if (settings_.icon && settings_.icon->handle())
    SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(settings_.icon->handle()));
  if (settings_.font && settings_.font->handle())
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(settings_.font->handle()), FALSE);
  // In creation order, which makes the z-order and so the tab order.
  for (const auto& c : controls_) {
    c->hwnd_ = CreateControl(*c);
    if (c->hwnd_) continue;
    // A window without one of its controls is not run: it ends as a refused template does, before
    // it is shown, and the dialog stays as such a template leaves it.
    unmade_ = true;
    if (modeless_) {
      DestroyWindow(hwnd);
    } else {
      ended_ = true;
      EndDialog(hwnd, -1);
    }
    return false;
  }
  {
    kit::MeasuringScope measuring;  // one screen context for every field that measures its font
    for (const auto& c : controls_) c->Bind();
  }
  // Mnemonic underlines and focus rectangles from the start, not only after Alt or Tab.
  SendMessageA(hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL | UISF_HIDEFOCUS), 0);
  // The first control that takes the focus gets it here, not through the dialog manager's own
  // search.
  auto first = std::find_if(controls_.begin(), controls_.end(), [](const auto& c) { return c->TakesFocus(); });
  const bool focused = first != controls_.end();
  if (focused) SetFocus((*first)->handle());
  if (modeless_)
    ShowWindow(hwnd, SW_SHOWDEFAULT);
  else if (settings_.style & WS_VISIBLE)
    ShowWindow(hwnd, SW_SHOWNORMAL);  // where the platform shows a visible template's window
  // None to focus (the busy notice): the platform's default.
  return !focused;
}

// As the platform makes a template's item: at its pixels, the size through whole dialog units
// unless the control set it exactly; the dialog manager tells its items not to notify the dialog
// of their creation, and turns a border into a sunken edge.
HWND HDialog::CreateControl(const HControl& c) const {
  DWORD style = c.style(), exStyle = c.exStyle() | WS_EX_NOPARENTNOTIFY;
  if (style & WS_BORDER) {
    style &= ~WS_BORDER;
    exStyle |= WS_EX_CLIENTEDGE;
  }
  const int width = c.exactSize_ ? c.width() : kit::ThroughUnitsX(c.width(), units_);
  const int height = c.exactSize_ ? c.height() : kit::ThroughUnitsY(c.height(), units_);
  return CreateWindowExA(exStyle, c.windowClass(), c.caption().c_str(), style, c.x(), c.y(), width, height, hwnd_,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id())), GetModuleHandleA(nullptr), nullptr);
}

bool HDialog::Command(int id, WORD code) {
  if (HControl* c = ControlById(id)) return c->OnCommand(code);
  if (id == IDCANCEL) {
    // The dialog keyboard interface sends it for Esc while Esc is down; from elsewhere it closes.
    if (settings_.lExitOnEsc || GETKEYSTATE(VK_ESCAPE) >= 0) Close();
    return true;
  }
  if (id == IDOK) {
    // Enter sends it with no control of that id: then it never closes.
    if (settings_.lExitOnEnter && GetDlgItem(hwnd_, IDOK))
      Close();
    else if (settings_.enterMovesFocus)
      NavigateFocus(GetFocus(), true);
    return true;
  }
  return false;
}

void HDialog::Unbind() {
  for (const auto& c : controls_) c->hwnd_ = nullptr;
  SetWindowLongPtrA(hwnd_, DWLP_USER, 0);
  hwnd_ = nullptr;
  if (unmade_) return;  // listed without a window, as after a refused template
  auto& open = OpenModeless();
  open.erase(std::remove_if(open.begin(), open.end(), [this](const auto& d) { return d.get() == this; }), open.end());
}
