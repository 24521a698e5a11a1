#include "kit/edit.h"

#include <cstring>
#include <optional>
#include <stdexcept>

#include "kit/dialog.h"
#include "kit/subclass.h"
#include "kit/text_extent.h"

namespace {

std::optional<kit::EditKey> KeyOf(WPARAM vk) {
  switch (vk) {
    case VK_LEFT: return kit::EditKey::Left;
    case VK_RIGHT: return kit::EditKey::Right;
    case VK_UP: return kit::EditKey::Up;
    case VK_DOWN: return kit::EditKey::Down;
    case VK_HOME: return kit::EditKey::Home;
    case VK_END: return kit::EditKey::End;
    case VK_INSERT: return kit::EditKey::Insert;
    case VK_TAB: return kit::EditKey::Tab;
    case VK_RETURN: return kit::EditKey::Enter;
    case VK_ESCAPE: return kit::EditKey::Escape;
    case VK_BACK: return kit::EditKey::Backspace;
    case VK_DELETE: return kit::EditKey::Delete;
  }
  return std::nullopt;
}

// The clipboard's text in the ANSI code page, up to its first zero byte; empty when it cannot be read.
std::string ClipboardText(HWND owner) {
  std::string out;
  if (!OpenClipboard(owner)) return out;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      out.assign(p, strnlen(p, GlobalSize(data)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return out;
}

bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

DWORD FieldStyle(const HEdit::Settings& s) {
  DWORD style = s.style | WS_BORDER | WS_TABSTOP;
  if (style & ES_MULTILINE) return style;
  return style | ES_AUTOHSCROLL | (std::holds_alternative<long long>(s.value) ? ES_RIGHT : ES_LEFT);
}

}  // namespace

HEdit* HEdit::New(Settings settings) {
  auto* const* text = std::get_if<std::string*>(&settings.bound);
  auto* const* number = std::get_if<long long*>(&settings.bound);
  const bool ok = std::holds_alternative<std::monostate>(settings.bound) ||
                  (text && *text && std::holds_alternative<std::string>(settings.value)) ||
                  (number && *number && std::holds_alternative<long long>(settings.value));
  if (!ok) throw std::invalid_argument("an edit field's binding must have its starting value's type");
  return Attach(std::unique_ptr<HEdit>(new HEdit(std::move(settings))));
}

HEdit::HEdit(Settings s)
    : HControl({s.parent,
                s.id,
                "EDIT",
                FieldStyle(s),
                0,
                s.x,
                s.y,
                s.width,
                s.height,
                kit::ShownByRefresh(s.value),
                s.font,
                s.tooltip,
                {}}),
      value_(std::move(s.value)),
      bound_(s.bound),
      gotFocus_(std::move(s.gotFocus)),
      textColor_(s.textColor),
      background_(s.background) {
  if (background_) backgroundBrush_.reset(CreateSolidBrush(*background_));
  // Unbound: the field's own copy of its value stands in for the caller's.
  if (std::holds_alternative<std::monostate>(bound_)) {
    if (auto* text = std::get_if<std::string>(&value_))
      bound_ = text;
    else
      bound_ = &std::get<long long>(value_);
  }
  model_ = MakeModel();
}

bool HEdit::IsResultsBox() const {
  return std::holds_alternative<std::string>(value_) &&
         (style() & (ES_MULTILINE | ES_READONLY)) == static_cast<DWORD>(ES_MULTILINE | ES_READONLY);
}

// The maximum length needs the font of the bound control; until then a character field holds a
// stand-in that nothing types into.
std::unique_ptr<kit::EditModel> HEdit::MakeModel() const {
  if (std::holds_alternative<long long>(value_)) return std::make_unique<kit::NumericFieldModel>();
  if (IsResultsBox()) return std::make_unique<kit::ResultsBoxModel>();
  if (!handle()) return std::make_unique<kit::CharacterFieldModel>(0);
  const int blank = kit::TextExtent(" ", EffectiveFont()).cx;
  return std::make_unique<kit::CharacterFieldModel>(kit::EditMaxLength(width(), blank));
}

void HEdit::Setup() {
  model_ = MakeModel();
  platformProc_ = kit::Subclass<&HEdit::Handle>(handle(), this);
  // Not on screen yet, so nothing to paint. The text is set only where the window made with the
  // caption shows another; a field made with its text already has the model's selection, the start.
  kit::EditAction action = model_->Refresh(Bound());
  if (action.text && *action.text == caption()) action.text.reset();
  Apply(action, false);
}

void HEdit::SetText(const kit::FieldValue& value) {
  if (value.index() != value_.index()) throw std::invalid_argument("SetText with a value of the other type");
  Apply(model_->SetText(value));
}

void HEdit::Refresh() {
  Apply(model_->Refresh(Bound()));
  HWND h = handle();
  if (!h || !IsWindowVisible(h)) return;
  // The caller may block right after (the relay test does), so on screen now.
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  kit::FlushPainting();
}

void HEdit::SetSel(std::size_t anchor, std::size_t caret) {
  const std::size_t size = model_->GetText().size();
  Apply(model_->SelectionChanged(anchor < size ? anchor : size, caret < size ? caret : size));
}

// Enabled or disabled, read-only or not: the colours given, else the button-highlight colour.
HBRUSH HEdit::OnCtlColor(UINT message, HDC dc) {
  if (message != WM_CTLCOLOREDIT && message != WM_CTLCOLORSTATIC) return nullptr;
  if (textColor_) SetTextColor(dc, *textColor_);
  if (backgroundBrush_) {
    SetBkColor(dc, *background_);
    return backgroundBrush_.get();
  }
  SetBkColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
  return GetSysColorBrush(COLOR_BTNHIGHLIGHT);
}

kit::FieldValue HEdit::Bound() const {
  if (auto* text = std::get_if<std::string*>(&bound_)) return **text;
  return *std::get<long long*>(bound_);
}

void HEdit::Write(const kit::FieldValue& value) {
  if (auto* text = std::get_if<std::string*>(&bound_)) {
    if (auto* v = std::get_if<std::string>(&value)) **text = *v;
  } else if (auto* v = std::get_if<long long>(&value)) {
    *std::get<long long*>(bound_) = *v;
  }
}

std::string HEdit::WindowText() const {
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(handle())) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(handle(), text.data(), static_cast<int>(text.size()))));
  return text;
}

void HEdit::Apply(const kit::EditAction& action, bool select) {
  HWND h = handle();
  if (h && action.text) SetWindowTextA(h, action.text->c_str());
  if (h && (select || action.text)) SendMessageA(h, EM_SETSEL, action.anchor, action.caret);
  if (action.write) Write(*action.write);
  if (h && action.focus != kit::FocusMove::None) parent().NavigateFocus(h, action.focus == kit::FocusMove::Next);
}

// The platform's selection as anchor and caret: EM_GETSEL gives only its ends, so the end that
// was the model's anchor stays the anchor.
void HEdit::Report() {
  DWORD start = 0, end = 0;
  SendMessageA(handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  std::size_t anchor = start, caret = end;
  if (start != end && model_->Anchor() == end) std::swap(anchor, caret);
  std::string text = WindowText();
  Apply(
      text != model_->GetText() ? model_->PlatformEdited(text, anchor, caret) : model_->SelectionChanged(anchor, caret),
      false);
}

LRESULT HEdit::ByPlatform(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = CallWindowProcA(platformProc_, hwnd, message, wparam, lparam);
  if (handle() == hwnd) Report();
  return result;
}

LRESULT HEdit::Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Input changes nothing in the results box, so its selection stays the one the platform made
  // (Ctrl+A, Page Down, Shift with the arrows): the model's is not put back.
  const bool selects = !IsResultsBox();
  switch (message) {
    case WM_GETDLGCODE: {
      // Without DLGC_HASSETSEL: the dialog would select the whole text on every focus move.
      LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
      const auto* msg = reinterpret_cast<const MSG*>(lparam);
      if (IsResultsBox() && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_KEYDOWN: {
      std::optional<kit::EditKey> key = KeyOf(wparam);
      if (!key) break;
      const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = CtrlDown();
      kit::EditAction action = model_->Key(*key, {shift, ctrl});
      // The platform pastes on Shift+Insert, Ctrl held or not, by itself: no WM_PASTE comes here.
      if (action.passToPlatform && *key == kit::EditKey::Insert && shift) return SendMessageA(hwnd, WM_PASTE, 0, 0);
      if (action.passToPlatform) return ByPlatform(hwnd, message, wparam, lparam);
      Apply(action, selects);
      return 0;
    }
    case WM_CHAR: {
      char c = static_cast<char>(wparam);
      // Their keys have acted already, in WM_KEYDOWN.
      if (c == '\b' || c == '\t' || c == '\r' || c == '\n' || c == '\x1b') return 0;
      // AltGr is Ctrl and Alt together, so its characters count as typed with Ctrl.
      if (!CtrlDown()) {
        Apply(model_->TypeChar(c), selects);
        return 0;
      }
      kit::EditAction action = model_->CtrlChar(c);
      if (!action.passToPlatform) {
        Apply(action, selects);
        return 0;
      }
      if (c == '\x16') return SendMessageA(hwnd, WM_PASTE, 0, 0);
      return ByPlatform(hwnd, message, wparam, lparam);
    }
    case WM_PASTE: Apply(model_->Paste(ClipboardText(hwnd)), selects); return 0;
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
      if (IsResultsBox()) return 0;
      return ByPlatform(hwnd, message, wparam, lparam);
    case WM_SYSKEYDOWN:
    case WM_CONTEXTMENU:
    case WM_LBUTTONDBLCLK: return ByPlatform(hwnd, message, wparam, lparam);
    case WM_LBUTTONDOWN: {
      // The platform may take the focus after placing the caret: its caret stands.
      mouseDown_ = true;
      LRESULT result = ByPlatform(hwnd, message, wparam, lparam);
      mouseDown_ = false;
      return result;
    }
    case WM_LBUTTONUP: {
      LRESULT result = CallWindowProcA(platformProc_, hwnd, message, wparam, lparam);
      DWORD start = 0, end = 0;
      SendMessageA(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      std::size_t anchor = start, caret = end;
      if (start != end && model_->Anchor() == end) std::swap(anchor, caret);
      kit::EditAction action = model_->MouseReleased(anchor, caret);
      Apply(action, action.anchor != anchor || action.caret != caret);
      return result;
    }
    case WM_SETFOCUS: {
      LRESULT result = CallWindowProcA(platformProc_, hwnd, message, wparam, lparam);
      kit::EditAction action = model_->FocusGained();
      if (mouseDown_)
        Report();
      else
        Apply(action);
      if (gotFocus_) gotFocus_(*this);
      return result;
    }
    case WM_KILLFOCUS: Apply(model_->FocusLost(), selects); break;
    case WM_MOUSEWHEEL:
      if (int lines = model_->WheelLines(GET_WHEEL_DELTA_WPARAM(wparam))) SendMessageA(hwnd, EM_LINESCROLL, 0, lines);
      break;
  }
  return CallWindowProcA(platformProc_, hwnd, message, wparam, lparam);
}
